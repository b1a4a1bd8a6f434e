#pragma once
// The program's caption and title.
#include <QString>

inline QString AppCaption() { return QStringLiteral("澜岳母婴用品销售系统 v8.8"); }
// The application title (task bar text, title of the plain message dialog).
inline QString AppTitle() { return QStringLiteral("澜岳母婴用品"); }
