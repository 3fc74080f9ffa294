// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The 80-bit extended format (64-bit significand, round to nearest with ties to even), carried
// out with GNU MPFR so that every CPU gives the same bits; long double has this format only on
// x86. Every operator rounds its exact result once to extended. A step of the calculation ends
// with ToSingle(), the second rounding, to the IEEE single in which the value is stored.

#include <mpfr.h>

#include <utility>

namespace quellarin::detail {

class Extended {
public:
    static constexpr mpfr_prec_t kPrecision = 64;

    // Widening a float or a double to 64 bits is exact.
    explicit Extended(float x) : Extended() { mpfr_set_flt(value_, x, MPFR_RNDN); }
    explicit Extended(double x) : Extended() { mpfr_set_d(value_, x, MPFR_RNDN); }
    Extended(const Extended&) = delete;
    Extended& operator=(const Extended&) = delete;
    Extended(Extended&& other) noexcept : Extended() { mpfr_swap(value_, other.value_); }
    ~Extended() { mpfr_clear(value_); }

    friend Extended operator+(const Extended& a, const Extended& b) {
        return Apply(mpfr_add, a, b);
    }
    friend Extended operator*(const Extended& a, const Extended& b) {
        return Apply(mpfr_mul, a, b);
    }
    friend Extended operator/(const Extended& a, const Extended& b) {
        return Apply(mpfr_div, a, b);
    }

    // The single nearest to the extended value (ties to even); ±infinity past the single range.
    float ToSingle() const { return mpfr_get_flt(value_, MPFR_RNDN); }

private:
    Extended() { mpfr_init2(value_, kPrecision); }

    template <typename Operation>
    static Extended Apply(Operation operation, const Extended& a, const Extended& b) {
        Extended result;
        operation(result.value_, a.value_, b.value_, MPFR_RNDN);
        return result;
    }

    mpfr_t value_;
};

}  // namespace quellarin::detail
