// QtText: the two conversions between the core's text (std::string, UTF-8) and Qt's QString.
#pragma once

#include <QString>
#include <string>

namespace yaxui {

inline QString qstr(const std::string& text) { return QString::fromStdString(text); }
inline std::string str(const QString& text) { return text.toStdString(); }

}  // namespace yaxui
