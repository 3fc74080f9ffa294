// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user's own transistor: text pasted or read from a vendor's model file becomes the
// parameters of one p-n-p model, or a message that names the line at fault.
//
//   text --lines, '+' continuations, comments dropped--> statements --.model PNP only--> model
//
// ngspice runs commands from a netlist (a .control block can start programs with "shell"), so a
// downloaded file must never reach it. Only .model statements for a p-n-p transistor are accepted,
// each parameter as name = number; everything else is refused, and the netlist is written from
// the parsed name and numbers, never from the user's text.
//
// Accepted: blank lines, comment lines starting with '*', comments after ';' or '$', continuation
// lines starting with '+', keywords in any case, the parameters in brackets or without, separated
// by spaces (no-break and other Unicode spaces too, as text copied from a document has them) or
// commas, and numbers in SPICE form with a scale suffix (f p n u m k meg g t mil), optionally
// followed by a unit ("4.5pF", "10V"). The manufacturer's note "mfg=NAME" of vendor libraries is
// accepted and dropped: it is a word, not a number, and ngspice has no use for it. With several
// p-n-p models the first is taken and the others are named in the result; models of other kinds
// beside it (a vendor's library often holds the n-p-n twin) are passed over and named too. A text
// with no p-n-p model is refused with the reason for its first model. A byte-order mark at the
// start is a space; text in UTF-16 or with zero bytes is refused, naming what it is.
//
// The model's name is only shown: the netlist names the model itself. ngspice refuses names by
// rules of its own ("2N3906" and "Q-1" pass, "123", "1e5", "_" and "КТ361" do not), so a name is
// taken as the user wrote it, Cyrillic included, and never reaches ngspice.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quellarin::sim {

struct ModelParameter {
    std::string name;  // letters, digits and '_', starting with a letter, as typed
    double value;
};

struct TransistorModel {
    // The model's name as written, for showing: at most 40 characters, a control character or a
    // byte that is no UTF-8 shown as '?'.
    std::string name;
    std::vector<ModelParameter> parameters;       // in the order given
    std::vector<std::string> skippedModels;       // further p-n-p models in the text, not used
    std::vector<std::string> skippedOtherModels;  // n-p-n transistors, diodes and the like
};

// Texts longer than this are refused before they are read; a vendor's file for one transistor
// is a few kilobytes.
inline constexpr std::size_t kMaxModelTextBytes = 64 * 1024;

enum class TextEncoding { Utf16, Binary };

// What a model text is when it is no text that the parser reads: UTF-16, or binary data.
std::optional<TextEncoding> ForeignEncoding(std::string_view text);

// The model, or a message in Russian (UTF-8) that names the line at fault.
std::variant<TransistorModel, std::string> ParseTransistorModel(std::string_view text);

// A diode's SPICE model: its name and its parameters as numbers.
struct DiodeModel {
    std::string name;
    std::vector<ModelParameter> parameters;
};

// The first ".model NAME D (...)" statement of a text, read as the transistor's are; other
// statements are passed over (the text is the program's own library file, not a user's).
std::variant<DiodeModel, std::string> ParseDiodeModel(std::string_view text);

// One sentence for the window saying which model is used ("Модель «2N3906».", or which of
// several).
std::string DescribeModelChoice(const TransistorModel& model);

// The value of a parameter (name in any case), or `otherwise` when the model does not give it.
double ModelParameterValue(const std::vector<ModelParameter>& parameters, std::string_view name,
                           double otherwise);
double ModelParameterValue(const TransistorModel& model, std::string_view name, double otherwise);

// The model as one ngspice statement, ".model NAME PNP(IS=1e-14 BF=25 ...)", its numbers the
// shortest that read back as the same values: what anyone can paste to simulate the same part.
std::string ModelStatement(const TransistorModel& model);

}  // namespace quellarin::sim
