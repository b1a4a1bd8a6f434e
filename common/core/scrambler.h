#pragma once
// Unit DES: a reversible scrambling of short texts into hexadecimal text. It keeps passwords out of
// plain sight in settings and tables; it is no cipher. Every output byte depends only on the previous
// output byte, the character and one key character, so the same key must be used both ways; a random
// seed byte in front makes two scramblings of one text differ.
#include "common/core/convert_error.h"

#include <QString>

// 2 + 2 × n upper-case hexadecimal digits for a text of n characters. Characters with codes 1 to 254
// come back exactly. An empty key scrambles every character with the first character of the default
// key (ScramblerDefaultKey()).
QString EncrypStr(const QString& Src, const QString& Key);
QString UncrypStr(const QString& Src, const QString& Key); // EConvertError for text that is not hexadecimal

// The key used when the caller passes none: SysSetup.ini [user] scrambler_key, shipped as "korvam".
QString ScramblerDefaultKey();
// The key of the card password (Sys_Setup.ini [IC] ICPWD) and of the stored text-message gateway
// password: SysSetup.ini [user] card_key, shipped as "qarmun". Shared with the member card settings.
QString CardPasswordKey();
