// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim/transistor_model.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "sim/numbers.h"

namespace quellarin::sim {

namespace {

constexpr std::string_view kOnlyModels =
    "из текста модели принимаются только операторы .model для p-n-p транзистора.";

struct Token {
    std::string_view text;
    std::size_t line;
};

struct Statement {
    std::vector<Token> tokens;
};

// A character of UTF-8 text, or length 0 where the bytes are no valid UTF-8.
struct Character {
    char32_t code = 0;
    std::size_t length = 0;
};

Character CharacterAt(std::string_view text, std::size_t i) {
    const auto byte = [&text](std::size_t at) { return static_cast<unsigned char>(text[at]); };
    const unsigned char first = byte(i);
    if (first < 0x80)
        return {first, 1};
    const std::size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC2 ? 2 : 0;
    if (length == 0 || first > 0xF4 || i + length > text.size())
        return {};
    char32_t code = first & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return {};
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and what lies beyond Unicode are no characters.
    const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (code < least || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
        return {};
    return {code, length};
}

// The length of the space at `i`, or 0. Besides the ASCII ones, the Unicode spaces that a word
// processor or a web page puts into copied text (the no-break space above all) separate words
// too, and so does the byte-order mark that starts a file saved "in UTF-8 with BOM".
std::size_t SpaceAt(std::string_view text, std::size_t i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\f' || c == '\v')
        return 1;
    if (static_cast<unsigned char>(c) < 0x80)
        return 0;
    const Character character = CharacterAt(text, i);
    const char32_t code = character.code;
    const bool space = code == 0xA0 || (code >= 0x2000 && code <= 0x200A) || code == 0x202F ||
                       code == 0x205F || code == 0x3000 || code == 0xFEFF;
    return space ? character.length : 0;
}

bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
std::string Lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), Lower);
    return out;
}

// Text from the user, safe to show: control characters and bytes that are no UTF-8 become '?',
// and only the first `shown` characters are kept.
std::string Shown(std::string_view text, std::size_t shown) {
    std::string out;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count) {
        if (count == shown)
            return out + "…";
        const Character character = CharacterAt(text, i);
        const bool printable = character.length > 0 && character.code >= 0x20 &&
                               !(character.code >= 0x7F && character.code < 0xA0);
        if (printable)
            out.append(text.substr(i, character.length));
        else
            out += '?';
        i += character.length > 0 ? character.length : 1;
    }
    return out;
}

// A token from the user's text, quoted for a message.
std::string Quoted(std::string_view text) {
    return "«" + Shown(text, 24) + "»";
}

std::string AtLine(std::size_t line) {
    return "Строка " + std::to_string(line) + ": ";
}

bool IsName(std::string_view text) {
    return !text.empty() && text.size() <= 64 && IsLetter(text.front()) &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; });
}

// A number in SPICE form: a decimal with an optional exponent, then letters: a scale factor
// (t g meg k mil m u n p f) and units, which SPICE ignores. A power-of-ten scale joins the
// exponent before the text is read, so "179.3p" is the double nearest to 1.793e-10.
std::optional<double> ReadSpiceNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    const std::string_view mantissa = text.substr(0, i);
    // An exponent needs digits after it; "1e" alone is no number.
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < text.size() && (text[j] == '+' || text[j] == '-'))
            ++j;
        const std::size_t exponentDigits = j;
        while (j < text.size() && IsDigit(text[j]))
            ++j;
        if (j == exponentDigits)
            return std::nullopt;
        // Far beyond any double either way; keeps the sum below from overflowing.
        if (j - exponentDigits > 6)
            return std::nullopt;
        const std::optional<double> value = ReadPlainNumber(text.substr(i + 1, j - i - 1));
        exponent = static_cast<long>(*value);
        i = j;
    }
    const std::string suffix = Lowered(text.substr(i));
    if (!std::all_of(suffix.begin(), suffix.end(), IsLetter))
        return std::nullopt;

    double factor = 1;
    if (suffix.starts_with("meg")) {
        exponent += 6;
    } else if (suffix.starts_with("mil")) {
        factor = 25.4;
        exponent -= 6;
    } else if (!suffix.empty()) {
        switch (suffix.front()) {
            case 't':
                exponent += 12;
                break;
            case 'g':
                exponent += 9;
                break;
            case 'k':
                exponent += 3;
                break;
            case 'm':
                exponent -= 3;
                break;
            case 'u':
                exponent -= 6;
                break;
            case 'n':
                exponent -= 9;
                break;
            case 'p':
                exponent -= 12;
                break;
            case 'f':
                exponent -= 15;
                break;
            default:
                break;  // a unit without a scale, as in "10V"
        }
    }
    const std::optional<double> number =
        ReadPlainNumber(std::string(mantissa) + "e" + std::to_string(exponent));
    if (!number || !std::isfinite(*number * factor))
        return std::nullopt;
    return *number * factor;
}

// Splits the text into statements of tokens, each token with its line. Comment lines, comments
// after ';' or '$' and blank lines go; '+' lines join the statement before them.
std::variant<std::vector<Statement>, std::string> Tokenise(std::string_view text) {
    std::vector<Statement> statements;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Lines end at "\n", "\r\n" or a lone "\r".
        std::size_t end = start;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r')
            ++end;
        std::string_view line = text.substr(start, end - start);
        ++lineNumber;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        start = end + 1;

        const std::size_t comment = line.find_first_of(";$");
        if (comment != std::string_view::npos)
            line = line.substr(0, comment);
        std::size_t i = 0;
        while (i < line.size() && SpaceAt(line, i) > 0)
            i += SpaceAt(line, i);
        if (i == line.size() || line[i] == '*')
            continue;
        if (line[i] == '+') {
            if (statements.empty())
                return AtLine(lineNumber) +
                       "строка продолжения «+» не продолжает никакой оператор.";
            ++i;
        } else {
            statements.emplace_back();
        }
        std::vector<Token>& tokens = statements.back().tokens;
        while (i < line.size()) {
            const char c = line[i];
            if (const std::size_t space = SpaceAt(line, i); space > 0) {
                i += space;
            } else if (c == ',') {
                ++i;
            } else if (c == '(' || c == ')' || c == '=') {
                tokens.push_back({line.substr(i, 1), lineNumber});
                ++i;
            } else {
                const std::size_t from = i;
                while (i < line.size() && SpaceAt(line, i) == 0 && line[i] != ',' &&
                       line[i] != '(' && line[i] != ')' && line[i] != '=')
                    ++i;
                tokens.push_back({line.substr(from, i - from), lineNumber});
            }
        }
    }
    return statements;
}

struct ParsedModel {
    std::string name;
    std::vector<ModelParameter> parameters;
};

// A model of another kind (an n-p-n transistor, a diode) in the same text: passed over while a
// p-n-p one is there, else the reason the text is refused.
struct OtherModel {
    std::string name;
    std::string refusal;
};

// One ".model NAME PNP (name=value ...)" statement, or with `diode` ".model NAME D (...)".
std::variant<ParsedModel, OtherModel, std::string> ReadModelStatement(const Statement& statement,
                                                                      bool diode = false) {
    const std::vector<Token>& tokens = statement.tokens;
    const std::size_t firstLine = tokens.front().line;
    if (tokens.size() < 3 || tokens[1].text == "(" || tokens[1].text == ")" ||
        tokens[1].text == "=" || tokens[2].text == "(" || tokens[2].text == ")" ||
        tokens[2].text == "=")
        return AtLine(firstLine) + "в операторе .model нужны имя и тип модели.";

    ParsedModel model{Shown(tokens[1].text, 40), {}};
    const std::string type = Lowered(tokens[2].text);
    if (diode && type != "d")
        return OtherModel{model.name, AtLine(tokens[2].line) + "модель " + Quoted(tokens[1].text) +
                                          " — не диод."};
    if (diode) {
        // A diode's parameters are read as a transistor's are.
    } else if (type == "npn")
        return OtherModel{model.name, AtLine(tokens[2].line) + "модель " + Quoted(tokens[1].text) +
                                          " — n-p-n транзистор, а в схеме p-n-p транзисторы."};
    else if (type != "pnp")
        return OtherModel{model.name, AtLine(tokens[2].line) + "модель " + Quoted(tokens[1].text) +
                                          " типа " + Quoted(tokens[2].text) +
                                          " — не p-n-p транзистор."};

    // The parameters, in one pair of brackets or in none.
    std::size_t first = 3;
    std::size_t last = tokens.size();
    if (first < last && tokens[first].text == "(") {
        if (tokens[last - 1].text != ")")
            return AtLine(tokens[last - 1].line) + "скобка «(» в операторе .model не закрыта.";
        ++first;
        --last;
    }
    for (std::size_t i = first; i < last; ++i) {
        if (tokens[i].text == "(" || tokens[i].text == ")")
            return AtLine(tokens[i].line) + "лишняя скобка " + Quoted(tokens[i].text) +
                   " в операторе .model.";
    }

    for (std::size_t i = first; i < last; i += 3) {
        const Token& name = tokens[i];
        if (!IsName(name.text))
            return AtLine(name.line) + Quoted(name.text) +
                   " — не имя параметра; параметры пишутся как имя=число.";
        if (i + 2 >= last || tokens[i + 1].text != "=")
            return AtLine(name.line) + "у параметра " + Quoted(name.text) +
                   " нет значения; параметры пишутся как имя=число.";
        const Token& value = tokens[i + 2];
        // "BF= IS=1": the token after '=' is the next parameter's name.
        if (value.text == "=" || (i + 3 < last && tokens[i + 3].text == "="))
            return AtLine(value.line) + "у параметра " + Quoted(name.text) +
                   " нет значения; параметры пишутся как имя=число.";
        // Vendor libraries name the manufacturer in a word; that is no electrical parameter.
        if (Lowered(name.text) == "mfg")
            continue;
        const std::optional<double> number = ReadSpiceNumber(value.text);
        if (!number)
            return AtLine(value.line) + "значение " + Quoted(value.text) + " параметра " +
                   Quoted(name.text) + " — не число.";
        model.parameters.push_back({std::string(name.text), *number});
    }
    return model;
}

}  // namespace

std::optional<TextEncoding> ForeignEncoding(std::string_view text) {
    if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF"))
        return TextEncoding::Utf16;
    if (text.find('\0') == std::string_view::npos)
        return std::nullopt;
    // Text in UTF-16 has a zero byte beside nearly every ASCII character; the first character of a
    // model text is ASCII.
    if (text.size() >= 2 && (text[0] == '\0') != (text[1] == '\0'))
        return TextEncoding::Utf16;
    return TextEncoding::Binary;
}

std::variant<TransistorModel, std::string> ParseTransistorModel(std::string_view text) {
    if (text.size() > kMaxModelTextBytes)
        return std::string(
            "Текст модели длиннее 64 КБ; модель одного транзистора занимает "
            "несколько строк.");
    if (const std::optional<TextEncoding> encoding = ForeignEncoding(text)) {
        return std::string(*encoding == TextEncoding::Utf16
                               ? "Текст модели записан в кодировке UTF-16, а читается текст в "
                                 "UTF-8 (или ASCII)."
                               : "В тексте модели есть нулевые байты: это двоичные данные, а не "
                                 "текст.");
    }
    auto tokenised = Tokenise(text);
    if (auto* message = std::get_if<std::string>(&tokenised))
        return std::move(*message);

    std::optional<TransistorModel> result;
    std::vector<OtherModel> others;
    for (const Statement& statement : std::get<std::vector<Statement>>(tokenised)) {
        if (statement.tokens.empty())
            continue;  // a line of commas
        const Token& keyword = statement.tokens.front();
        const std::string lowered = Lowered(keyword.text);
        if (lowered != ".model") {
            if (lowered.starts_with("."))
                return AtLine(keyword.line) + "команда " + Quoted(keyword.text) +
                       " не допускается: " + std::string(kOnlyModels);
            return AtLine(keyword.line) + Quoted(keyword.text) +
                   " — не оператор .model: " + std::string(kOnlyModels);
        }
        auto parsed = ReadModelStatement(statement);
        if (auto* message = std::get_if<std::string>(&parsed))
            return std::move(*message);
        if (auto* other = std::get_if<OtherModel>(&parsed)) {
            others.push_back(std::move(*other));
            continue;
        }
        ParsedModel& model = std::get<ParsedModel>(parsed);
        if (!result)
            result = TransistorModel{std::move(model.name), std::move(model.parameters), {}, {}};
        else
            result->skippedModels.push_back(std::move(model.name));
    }
    if (!result && !others.empty())
        return std::move(others.front().refusal);
    if (!result)
        return std::string("В тексте нет оператора .model для p-n-p транзистора.");
    for (OtherModel& other : others)
        result->skippedOtherModels.push_back(std::move(other.name));
    return std::move(*result);
}

namespace {

// " «A», «B» и другие": at most a few names.
std::string Names(const std::vector<std::string>& names) {
    constexpr std::size_t kNamed = 5;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < kNamed; ++i)
        text += (i == 0 ? " «" : ", «") + names[i] + "»";
    if (names.size() > kNamed)
        text += " и другие";
    return text;
}

}  // namespace

std::variant<DiodeModel, std::string> ParseDiodeModel(std::string_view text) {
    if (text.size() > kMaxModelTextBytes)
        return std::string("Текст модели диода длиннее 64 КБ.");
    auto tokenised = Tokenise(text);
    if (auto* message = std::get_if<std::string>(&tokenised))
        return std::move(*message);
    for (const Statement& statement : std::get<std::vector<Statement>>(tokenised)) {
        if (statement.tokens.empty() || Lowered(statement.tokens.front().text) != ".model")
            continue;
        auto parsed = ReadModelStatement(statement, true);
        if (auto* message = std::get_if<std::string>(&parsed))
            return std::move(*message);
        if (auto* model = std::get_if<ParsedModel>(&parsed))
            return DiodeModel{std::move(model->name), std::move(model->parameters)};
    }
    return std::string("В тексте нет оператора .model для диода.");
}

std::string DescribeModelChoice(const TransistorModel& model) {
    std::string text;
    if (model.skippedModels.empty())
        text = "Модель «" + model.name + "».";
    else
        text = "Моделей p-n-p в тексте: " + std::to_string(model.skippedModels.size() + 1) +
               "; взята первая, «" + model.name + "» (пропущены:" + Names(model.skippedModels) +
               ").";
    if (!model.skippedOtherModels.empty())
        text += " Модели не p-n-p транзисторов пропущены:" + Names(model.skippedOtherModels) + ".";
    return text;
}

double ModelParameterValue(const std::vector<ModelParameter>& parameters, std::string_view name,
                           double otherwise) {
    const std::string wanted = Lowered(name);
    // SPICE takes the last of repeated parameters.
    for (auto it = parameters.rbegin(); it != parameters.rend(); ++it) {
        if (Lowered(it->name) == wanted)
            return it->value;
    }
    return otherwise;
}

double ModelParameterValue(const TransistorModel& model, std::string_view name, double otherwise) {
    return ModelParameterValue(model.parameters, name, otherwise);
}

std::string ModelStatement(const TransistorModel& model) {
    std::string text = ".model " + model.name + " PNP(";
    for (std::size_t i = 0; i < model.parameters.size(); ++i) {
        const ModelParameter& parameter = model.parameters[i];
        text += (i == 0 ? "" : " ") + parameter.name + "=" + SpiceNumber(parameter.value);
    }
    return text + ")";
}

}  // namespace quellarin::sim
