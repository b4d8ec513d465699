#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace shm {

// The files are kept in Windows-1251, whatever the locale of the machine: the players' names
// are Russian, and a file written on one machine must read the same on another.

// Text to Windows-1251; a character the code page lacks becomes "?".
QByteArray ToCodePage(QStringView text);

// Windows-1251 to text; every byte stands for a character.
QString FromCodePage(QByteArrayView bytes);

// The character of one Windows-1251 byte, upper-cased: what a byte of a header or a key reads
// as when letter case does not matter.
QChar UpperOfByte(char byte);

}  // namespace shm
