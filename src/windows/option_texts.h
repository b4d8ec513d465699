#pragma once

#include <string_view>

#include "engine/text_translation.h"

// Texts the options, field, splash, help and about windows set from code. The texts that
// never change live in the windows' forms.
namespace shm::optiontexts {

// Options window.
inline constexpr std::string_view kExitQuestion =
    QT_TRANSLATE_NOOP("Texts", "Вы уверены, что хотите выйти из игры Зигзаги 2000 Шмякалки?");
inline constexpr std::string_view kBuild = QT_TRANSLATE_NOOP("Texts", "Билд ");
inline constexpr std::string_view kSettingsFile = "race.cfg";

// Splash: "V." major ". Билд " revision.
inline constexpr std::string_view kSplashVersion1 = QT_TRANSLATE_NOOP("Texts", "V.");
inline constexpr std::string_view kSplashVersion2 = QT_TRANSLATE_NOOP("Texts", ". Билд ");

// About: caption "О программе " and the application title; "Редакция " major ". Билд " revision.
inline constexpr std::string_view kAboutCaption = QT_TRANSLATE_NOOP("Texts", "О программе ");
inline constexpr std::string_view kAboutVersion1 = QT_TRANSLATE_NOOP("Texts", "Редакция ");
inline constexpr std::string_view kAboutVersion2 = QT_TRANSLATE_NOOP("Texts", ". Билд ");
inline constexpr std::string_view kDisclaimer =
    QT_TRANSLATE_NOOP("Texts", "Предупреждение: обо всех проблемах и глюках сообщайте в корпорацию Quorvane® "
    "(e-mail: glitches@quorvane.example).");

}  // namespace shm::optiontexts
