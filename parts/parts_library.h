// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The library of real parts that ships inside the program: a dozen small-signal p-n-p
// transistors and one switching diode, each with its SPICE model, where the model came from and,
// for a transistor, its reverse base-emitter rating where a datasheet gives one.
//
//   name --FindPart--> Part --TransistorModelOf--> sim::TransistorModel, as the model parser
//                                                  reads the part's file
//                          --modelText--> the file itself (the diode's model)
//
// The models are SPICE files from Debian's oregano package (GPL-2.0-or-later), imported and
// cleaned for ngspice by scripts/import_parts.py into parts/library/; the ratings are kept by hand
// in parts/reverse_ratings.tsv, each with its datasheet. Both are compiled into the program, so
// nothing is looked up on disk: the library is there wherever the program is built or installed.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "sim/transistor_model.h"

namespace quellarin::parts {

enum class PartKind {
    PnpTransistor,
    SwitchingDiode,
};

// The largest reverse voltage between emitter and base that a maker's datasheet allows.
struct ReverseRating {
    double volts;        // |VEBO|, V
    std::string source;  // maker, document and the place in it
};

struct Part {
    std::string name;  // as sold and as typed: "BC557B", "BC807-25", "1N4148"
    PartKind kind;
    std::string maker;    // the maker the model file names ("Philips", "Siemens"); empty if none
    std::string family;   // the datasheet's family: "BC556–BC560"
    std::string package;  // "TO-92", "SOT-23", "DO-35"
    // The library file: its origin and licence in comments, then the model.
    std::string modelText;
    // The file it was imported from: "oregano 0.84.41+dfsg.1-1.1,
    // /usr/share/oregano/models/BC557B.model".
    std::string origin;
    std::optional<ReverseRating> reverseRating;  // transistors only, where one can be cited
};

// Every part, in the library's order: the transistors, then the diode.
const std::vector<Part>& LibraryParts();

// The part of that name, in any case ("bc557b"), or null.
const Part* FindPart(std::string_view name);

// One line for a list (Russian, UTF-8): "p-n-p транзистор, Philips, серия BC556–BC560, корпус
// TO-92".
std::string DescribePart(const Part& part);

// The transistor's model as the model parser reads the part's file, or the parser's message; a
// message, too, for a part that is no transistor.
std::variant<sim::TransistorModel, std::string> TransistorModelOf(const Part& part);

// The diode's model as read from the part's file, or a message for a part that is no diode.
std::variant<sim::DiodeModel, std::string> DiodeModelOf(const Part& part);

// The library's switching diode, the one the check puts in series to protect the transistors'
// base–emitter junctions (the 1N4148).
const Part& ProtectionDiodePart();

}  // namespace quellarin::parts
