// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "parts/parts_library.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "parts/embedded_files.h"
#include "sim/numbers.h"

namespace quellarin::parts {

namespace {

constexpr std::string_view kIndexFile = "index.tsv";
constexpr std::string_view kRatingsFile = "reverse_ratings.tsv";

// The compiled-in files come from this source tree and the tests read every row, so a file that
// does not read is a fault of the build, not of the user's input.
[[noreturn]] void Malformed(std::string_view file, std::string_view what) {
    throw std::logic_error("the compiled-in library of parts is malformed: " + std::string(file) +
                           ": " + std::string(what));
}

std::string_view FileText(std::string_view name) {
    for (const embedded::File& file : embedded::kFiles) {
        if (file.name == name)
            return file.text;
    }
    Malformed(name, "not compiled in");
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        fields.push_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return fields;
        start = end + 1;
    }
}

// The rows of a tab-separated file whose first line not starting with '#' names the columns:
// each row as column name → field.
std::vector<std::map<std::string_view, std::string_view>> ReadTable(std::string_view file) {
    std::vector<std::string_view> columns;
    std::vector<std::map<std::string_view, std::string_view>> rows;
    for (std::string_view line : Split(FileText(file), '\n')) {
        if (line.empty() || line.front() == '#')
            continue;
        const std::vector<std::string_view> fields = Split(line, '\t');
        if (columns.empty()) {
            columns = fields;
            continue;
        }
        if (fields.size() != columns.size())
            Malformed(file, "a row of " + std::to_string(fields.size()) + " fields, not " +
                                std::to_string(columns.size()));
        std::map<std::string_view, std::string_view> row;
        for (std::size_t i = 0; i < fields.size(); ++i)
            row[columns[i]] = fields[i];
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string_view Field(const std::map<std::string_view, std::string_view>& row,
                       std::string_view file, std::string_view column) {
    const auto it = row.find(column);
    if (it == row.end())
        Malformed(file, "no column " + std::string(column));
    return it->second;
}

// "oregano 0.84.41+dfsg.1-1.1" from the index's "# package<TAB>oregano<TAB>0.84.41+dfsg.1-1.1".
std::string PackageOf(std::string_view index) {
    for (std::string_view line : Split(index, '\n')) {
        const std::vector<std::string_view> fields = Split(line, '\t');
        if (fields.size() == 3 && fields[0] == "# package")
            return std::string(fields[1]) + " " + std::string(fields[2]);
    }
    Malformed(kIndexFile, "no package line");
}

std::vector<Part> ReadLibrary() {
    std::map<std::string, ReverseRating, std::less<>> ratings;
    for (const auto& row : ReadTable(kRatingsFile)) {
        const std::optional<double> volts = sim::ReadPlainNumber(Field(row, kRatingsFile, "volts"));
        if (!volts || !(*volts > 0))
            Malformed(kRatingsFile, "a rating that is no positive number");
        ratings[std::string(Field(row, kRatingsFile, "part"))] =
            ReverseRating{*volts, std::string(Field(row, kRatingsFile, "source"))};
    }

    const std::string package = PackageOf(FileText(kIndexFile));
    std::vector<Part> parts;
    for (const auto& row : ReadTable(kIndexFile)) {
        Part part;
        part.name = Field(row, kIndexFile, "name");
        const std::string_view kind = Field(row, kIndexFile, "kind");
        if (kind == "pnp")
            part.kind = PartKind::PnpTransistor;
        else if (kind == "diode")
            part.kind = PartKind::SwitchingDiode;
        else
            Malformed(kIndexFile, "kind " + std::string(kind));
        const std::string_view maker = Field(row, kIndexFile, "maker");
        part.maker = maker == "-" ? "" : maker;
        part.family = Field(row, kIndexFile, "family");
        part.package = Field(row, kIndexFile, "case");
        part.modelText = FileText(Field(row, kIndexFile, "file"));
        part.origin = package + ", " + std::string(Field(row, kIndexFile, "origin"));
        if (const auto rating = ratings.find(part.name); rating != ratings.end()) {
            if (part.kind != PartKind::PnpTransistor)
                Malformed(kRatingsFile, "a rating for " + part.name + ", which is no transistor");
            part.reverseRating = rating->second;
            ratings.erase(rating);
        }
        parts.push_back(std::move(part));
    }
    if (!ratings.empty())
        Malformed(kRatingsFile, "a rating for " + ratings.begin()->first + ", which is no part");
    return parts;
}

char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

const std::vector<Part>& LibraryParts() {
    static const std::vector<Part> parts = ReadLibrary();
    return parts;
}

const Part* FindPart(std::string_view name) {
    const std::vector<Part>& parts = LibraryParts();
    const auto it = std::find_if(parts.begin(), parts.end(),
                                 [&](const Part& part) { return SameName(part.name, name); });
    return it == parts.end() ? nullptr : &*it;
}

std::string DescribePart(const Part& part) {
    std::string text =
        part.kind == PartKind::PnpTransistor ? "p-n-p транзистор" : "импульсный диод";
    if (!part.maker.empty())
        text += ", " + part.maker;
    return text + ", серия " + part.family + ", корпус " + part.package;
}

std::variant<sim::TransistorModel, std::string> TransistorModelOf(const Part& part) {
    if (part.kind != PartKind::PnpTransistor)
        return "«" + part.name + "» — не транзистор.";
    return sim::ParseTransistorModel(part.modelText);
}

std::variant<sim::DiodeModel, std::string> DiodeModelOf(const Part& part) {
    if (part.kind != PartKind::SwitchingDiode)
        return "«" + part.name + "» — не диод.";
    return sim::ParseDiodeModel(part.modelText);
}

const Part& ProtectionDiodePart() {
    for (const Part& part : LibraryParts()) {
        if (part.kind == PartKind::SwitchingDiode)
            return part;
    }
    throw std::logic_error("the compiled-in library of parts has no switching diode");
}

}  // namespace quellarin::parts
