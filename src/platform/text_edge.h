// The widget edge of the text conventions: the core holds CP1251 bytes, the
// widgets hold QString. Every conversion between the two goes through here.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace qv {

// CP1251 bytes -> QString.
QString toQString(std::string_view cp1251);

// QString -> CP1251 bytes; every character CP1251 cannot hold becomes '?'.
std::string fromQString(const QString& text);

}  // namespace qv
