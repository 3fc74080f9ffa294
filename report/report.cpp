// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "report/report.h"

#include "generated/build_config.h"

#include <array>
#include <cstddef>
#include <string>

namespace quellarin {
namespace {

// "<caption>: <text>" and "<caption>: <text> <unit>"; the spaces stay even around an empty text.
std::string DataLine(std::string_view caption, const std::string& text) {
    std::string line(caption);
    line += ": ";
    line += text;
    return line;
}

std::string DataLine(std::string_view caption, const std::string& text, std::string_view unit) {
    std::string line = DataLine(caption, text);
    line += ' ';
    line += unit;
    return line;
}

std::string Framed(std::size_t before, std::string_view title, std::size_t after) {
    return std::string(before, '*') + std::string(title) + std::string(after, '*');
}

// The banner's middle line: the title centred between two stars, the odd space (if any) after it.
std::string Banner(const std::string& title, std::size_t width) {
    const std::size_t inside = width - 2;
    const std::size_t before = title.size() < inside ? (inside - title.size()) / 2 : 0;
    const std::size_t after = title.size() < inside ? inside - title.size() - before : 0;
    return "*" + std::string(before, ' ') + title + std::string(after, ' ') + "*";
}

// Length of the well-formed UTF-8 character at the start of `s` (Unicode table 3-7: no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0 when the first byte does not start one.
std::size_t WellFormedLength(const unsigned char* s, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned char lead = s[0];
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            secondMin = 0xA0;
        } else if (lead == 0xED) {
            secondMax = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            secondMin = 0x90;
        } else if (lead == 0xF4) {
            secondMax = 0x8F;
        }
    } else {
        return 0;
    }
    if (size < length || s[1] < secondMin || s[1] > secondMax) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (s[i] < 0x80 || s[i] > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Unicode of the Windows-1251 bytes 0x80 to 0xFF; 0 for 0x98, which stands for no character.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 0x88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 0x98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // 0xA0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // 0xA8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // 0xB0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // 0xB8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // 0xC0: А to я
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The highest code point that Windows-1251 holds (the trade mark sign).
constexpr char32_t kLastMapped = 0x2122;

// The tag characters (language tags, the letters of subdivision flags) are invisible and give
// no byte at all, as with the C library's converter that earlier versions used: "🏴" with the
// tags of a flag is one "?".
constexpr char32_t kFirstTag = 0xE0000;
constexpr char32_t kLastTag = 0xE007F;

// The reverse table: the byte of every code point up to kLastMapped, 0 for none. U+0000 is
// ASCII and never looked up here.
constexpr auto kByteOf = [] {
    std::array<unsigned char, kLastMapped + 1> table{};
    for (char32_t c = 0; c < 0x80; ++c) {
        table[c] = static_cast<unsigned char>(c);
    }
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] != 0) {
            table[kUpperHalf[i]] = static_cast<unsigned char>(0x80 + i);
        }
    }
    return table;
}();

// The code point of a well-formed UTF-8 character of `length` bytes.
char32_t CodePoint(const unsigned char* s, std::size_t length) {
    switch (length) {
        case 2:
            return (char32_t{s[0] & 0x1Fu} << 6) | (s[1] & 0x3Fu);
        case 3:
            return (char32_t{s[0] & 0x0Fu} << 12) | (char32_t{s[1] & 0x3Fu} << 6) | (s[2] & 0x3Fu);
        default:
            return (char32_t{s[0] & 0x07u} << 18) | (char32_t{s[1] & 0x3Fu} << 12) |
                   (char32_t{s[2] & 0x3Fu} << 6) | (s[3] & 0x3Fu);
    }
}

// Whether every character of a well-formed UTF-8 text has a byte in Windows-1251.
bool FitsWindows1251(std::string_view utf8) {
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    while (inLeft > 0) {
        const std::size_t length = WellFormedLength(in, inLeft);
        if (length == 0) {
            return false;
        }
        const char32_t c = length == 1 ? *in : CodePoint(in, length);
        if (c > kLastMapped || kByteOf[c] == 0) {
            return false;
        }
        in += length;
        inLeft -= length;
    }
    return true;
}

// A decimal separator that Windows-1251 cannot hold (the Arabic one, U+066B, in Arabic and
// Persian regional settings) is written as a comma, so that the numbers can be read back; "?"
// could not. Nothing else in the text changes.
std::string WithReadableSeparator(const std::string& text, std::string_view separator) {
    if (separator.empty() || FitsWindows1251(separator)) {
        return text;
    }
    std::string out;
    out.reserve(text.size());
    std::size_t from = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos;
         at = text.find(separator, from)) {
        out.append(text, from, at - from);
        out += ',';
        from = at + separator.size();
    }
    out.append(text, from);
    return out;
}

}  // namespace

std::array<std::string, kReportLineCount> ReportLines(
    const std::array<std::string, kReportFieldCount>& fieldTexts,
    const std::array<std::string, kReportLabelCount>& labelTexts, std::string_view separator) {
    std::array<std::string, kReportFieldCount> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i] = WithReadableSeparator(fieldTexts[i], separator);
    }
    std::array<std::string, kReportLabelCount> labels;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i] = WithReadableSeparator(labelTexts[i], separator);
    }
    const std::string stars(65, '*');
    // The section headers and the rules are one character narrower than the banner.
    const std::string rule(64, '-');
    return {
        stars,
        Banner(std::string("Quellarin ") + kVersion, stars.size()),
        stars,
        std::string(65, '-'),
        "",
        Framed(24, "Исходные данные", 25),
        DataLine("Значения h21э транзисторов VT1 и VT2", fields[0]),
        DataLine("Токи коллекторов транзисторов VT1 и VT2", fields[1], "мА"),
        DataLine("Выходное напряжение", fields[2], "В"),
        DataLine("Частота генерируемых импульсов", fields[3], "кГц"),
        rule,
        "",
        Framed(23, "Результаты расчёта", 23),
        DataLine("Граничная частота транзисторов VT1 и VT2", labels[0], "кГц"),
        // "С1" and "С2" are spelled with the Cyrillic Es, as on the main window.
        DataLine("Ёмкости конденсаторов \u04211 и \u04212", labels[1], "нФ"),
        DataLine("Напряжение источника питания Uип", labels[2], "В"),
        DataLine("Сопротивления резисторов R1 и R4", labels[3], "Ом"),
        DataLine("Сопротивления резисторов R2 и R3", labels[4], "кОм"),
        rule,
    };
}

std::string EncodeWindows1251(std::string_view utf8) {
    // Every character takes at least one UTF-8 byte and gives exactly one byte here.
    std::string out(utf8.size(), '\0');
    char* outAt = out.data();
    const auto* in = reinterpret_cast<const unsigned char*>(utf8.data());
    std::size_t inLeft = utf8.size();
    while (inLeft > 0) {
        if (*in < 0x80) {
            *outAt++ = static_cast<char>(*in++);
            --inLeft;
            continue;
        }
        // "?" once for a whole character that has no byte, once for each stray byte.
        const std::size_t length = WellFormedLength(in, inLeft);
        const char32_t c = length == 0 ? 0 : CodePoint(in, length);
        if (c <= kLastMapped && kByteOf[c] != 0) {
            *outAt++ = static_cast<char>(kByteOf[c]);
        } else if (c < kFirstTag || c > kLastTag) {
            *outAt++ = '?';
        }
        const std::size_t skipped = length == 0 ? 1 : length;
        in += skipped;
        inLeft -= skipped;
    }
    out.resize(static_cast<std::size_t>(outAt - out.data()));
    return out;
}

std::string DecodeWindows1251(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) {
            out += byte;
            continue;
        }
        const char16_t c = kUpperHalf[b - 0x80] != 0 ? kUpperHalf[b - 0x80] : u'\uFFFD';
        // Every character of the upper half lies below U+10000: two or three UTF-8 bytes.
        if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string ReportBytes(const std::array<std::string, kReportLineCount>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += EncodeWindows1251(line);
        bytes += "\r\n";
    }
    return bytes;
}

}  // namespace quellarin
