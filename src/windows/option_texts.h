#pragma once

#include <string_view>

// Texts the options, field, splash, help and about windows set from code. The texts that
// never change live in the windows' forms.
namespace shm::optiontexts {

// Options window.
inline constexpr std::string_view kExitQuestion =
    "Вы уверены, что хотите выйти из игры Зигзаги 2000 Шмякалки?";
inline constexpr std::string_view kBuild = "Билд ";
inline constexpr std::string_view kSettingsFile = "race.cfg";

// Splash: "V." major ". Билд " revision.
inline constexpr std::string_view kSplashVersion1 = "V.";
inline constexpr std::string_view kSplashVersion2 = ". Билд ";

// About: caption "О программе " and the application title; "Редакция " major ". Билд " revision.
inline constexpr std::string_view kAboutCaption = "О программе ";
inline constexpr std::string_view kAboutVersion1 = "Редакция ";
inline constexpr std::string_view kAboutVersion2 = ". Билд ";
inline constexpr std::string_view kDisclaimer =
    "Предупреждение: обо всех проблемах и глюках сообщайте в корпорацию Quorvane® "
    "(e-mail: glitches@quorvane.example).";

}  // namespace shm::optiontexts
