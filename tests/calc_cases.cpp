// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

// Runs a table of calculate commands through the same command the window runs and compares the
// captions, the message and the visibility of the results with the table.
//
// Usage: calc_cases FILE
// FILE is UTF-8, one command per line, 11 tab-separated columns: Edit1..Edit4, Label10..Label14
// after the command, the message shown (empty when none), 1 when the results end up shown.
// In the field texts "\t" stands for a tab and "\\" for a backslash. '#' starts a comment line.
// The decimal separator is the comma. A table with no rows is a failure.

#include "calc/calculate_command.h"

#include <array>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using quellarin::CalculateView;

constexpr std::size_t kColumns = 11;

struct Outcome {
    std::array<std::string, 5> captions;
    std::string message;
    bool shown = false;
};

// A window with nothing but the state the command leaves behind.
class RecordingView : public CalculateView {
public:
    explicit RecordingView(const std::array<std::string, 4>& fields) : fields_(fields) {}

    void ResetResultLabels() override {
        outcome.shown = false;
        outcome.captions.fill("0");
    }
    std::array<std::string, 4> FieldTexts() override { return fields_; }
    std::string DecimalSeparator() override { return ","; }
    void SetResultCaption(std::size_t index, const std::string& text) override {
        outcome.captions.at(index) = text;
    }
    void ShowResultLabels() override { outcome.shown = true; }
    void ShowMessage(const std::string& text) override {
        if (++messages > 1)
            outcome.message += " | ";
        outcome.message += text;
    }

    Outcome outcome;
    int messages = 0;

private:
    std::array<std::string, 4> fields_;
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> columns;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        columns.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos)
            return columns;
        start = tab + 1;
    }
}

bool Unescape(const std::string& text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return false;
        if (text[i] == 't') {
            out += '\t';
        } else if (text[i] == '\\') {
            out += '\\';
        } else {
            return false;
        }
    }
    return true;
}

std::string Describe(const Outcome& o) {
    std::ostringstream s;
    for (const std::string& caption : o.captions)
        s << '[' << caption << "] ";
    s << "message [" << o.message << "] shown " << (o.shown ? 1 : 0);
    return s.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: calc_cases FILE\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << "calc_cases: cannot read " << argv[1] << '\n';
        return 2;
    }

    int passed = 0;
    int failed = 0;
    std::string line;
    for (int lineNumber = 1; std::getline(file, line); ++lineNumber) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;

        const std::vector<std::string> columns = SplitTabs(line);
        std::array<std::string, 4> fields;
        bool wellFormed = columns.size() == kColumns && (columns[10] == "0" || columns[10] == "1");
        for (std::size_t i = 0; wellFormed && i < fields.size(); ++i) {
            wellFormed = Unescape(columns[i], fields[i]);
        }
        if (!wellFormed) {
            std::cout << "line " << lineNumber << ": malformed row (" << columns.size()
                      << " columns)\n";
            ++failed;
            continue;
        }

        Outcome expected;
        for (std::size_t i = 0; i < 5; ++i)
            expected.captions[i] = columns[4 + i];
        expected.message = columns[9];
        expected.shown = columns[10] == "1";

        RecordingView view(fields);
        quellarin::RunCalculateCommand(view);
        const Outcome& got = view.outcome;
        if (got.captions == expected.captions && got.message == expected.message &&
            got.shown == expected.shown) {
            ++passed;
            continue;
        }
        ++failed;
        std::cout << "line " << lineNumber << ": inputs";
        for (const std::string& column : std::vector(columns.begin(), columns.begin() + 4)) {
            std::cout << " [" << column << ']';
        }
        std::cout << "\n  expected " << Describe(expected) << "\n  got      " << Describe(got)
                  << '\n';
    }
    if (file.bad()) {
        std::cerr << "calc_cases: error while reading " << argv[1] << '\n';
        return 2;
    }
    std::cout << passed << " passed, " << failed << " failed\n";
    if (passed + failed == 0) {
        std::cout << "calc_cases: " << argv[1] << " holds no rows, so it checks nothing\n";
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
