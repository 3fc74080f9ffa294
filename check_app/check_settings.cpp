// SPDX-FileCopyrightText: 2026 The Quellarin project
// SPDX-License-Identifier: GPL-3.0-or-later

#include "check_app/check_settings.h"

#include "check/check_simulation.h"
#include "check/protection_diode.h"
#include "generated/build_config.h"

#include <QSettings>
#include <QStandardPaths>

namespace quellarin {
namespace {

// Every key sits in the "check" group; the numeric options join it through OptionKey, so each
// option is stored as "check/" followed by its NumericOptionName.
constexpr char kResistors[] = "check/resistors";
constexpr char kCapacitors[] = "check/capacitors";
constexpr char kTransistor[] = "check/transistor";
constexpr char kDiode[] = "check/diode";

QString OptionKey(NumericOption option) {
    return QStringLiteral("check/") + QString::fromUtf8(NumericOptionName(option));
}

// An absent key gives nullopt, so the load leaves that member unset, while a key that is present
// but empty gives an empty string.
std::optional<std::string> Text(const QSettings& settings, const QString& key) {
    if (!settings.contains(key))
        return std::nullopt;
    return settings.value(key).toString().toStdString();
}

}  // namespace

QString CheckSettingsPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           QString::fromLatin1(kCheckApplicationId) + QStringLiteral("/quellarin-check.conf");
}

RememberedOptions LoadCheckSettings() {
    const QSettings settings(CheckSettingsPath(), QSettings::IniFormat);
    RememberedOptions options;
    if (const auto text = Text(settings, QString::fromLatin1(kResistors)))
        options.resistors = SeriesByName(*text);
    if (const auto text = Text(settings, QString::fromLatin1(kCapacitors)))
        options.capacitors = SeriesByName(*text);
    for (std::size_t i = 0; i < kNumericOptionCount; ++i)
        options.optionTexts[i] = Text(settings, OptionKey(kNumericOptions[i]));
    options.transistorPart = Text(settings, QString::fromLatin1(kTransistor));
    if (const auto text = Text(settings, QString::fromLatin1(kDiode)))
        options.diode = ProtectionDiodeByName(*text);
    return options;
}

// Each value is written only when present; an unset member leaves whatever the file already holds
// for that key, since nothing is removed.
bool SaveCheckSettings(const RememberedOptions& options) {
    QSettings settings(CheckSettingsPath(), QSettings::IniFormat);
    const auto put = [&settings](const QString& key, const std::optional<std::string>& text) {
        if (text)
            settings.setValue(key, QString::fromStdString(*text));
    };
    // The series and the diode are stored by their names, which LoadCheckSettings turns back
    // through SeriesByName and ProtectionDiodeByName.
    if (options.resistors)
        put(QString::fromLatin1(kResistors), std::string(SeriesName(*options.resistors)));
    if (options.capacitors)
        put(QString::fromLatin1(kCapacitors), std::string(SeriesName(*options.capacitors)));
    for (std::size_t i = 0; i < kNumericOptionCount; ++i)
        put(OptionKey(kNumericOptions[i]), options.optionTexts[i]);
    put(QString::fromLatin1(kTransistor), options.transistorPart);
    if (options.diode)
        put(QString::fromLatin1(kDiode), std::string(ProtectionDiodeName(*options.diode)));
    // sync writes the file before status is read, so a failed write shows up in the result instead
    // of being deferred to destruction.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

}  // namespace quellarin
