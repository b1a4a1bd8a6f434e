#pragma once
// The program's caption and title.
#include <QString>

inline QString AppCaption() { return QStringLiteral("澜岳母婴用品销售系统 v8.8"); }
