#pragma once
// An amount of money in Chinese capital figures, as the receipts and payments print it in words.
#include <QString>

// Every position from the highest digit down to the fen is written with its unit word, zeros
// included, then "整"; "负" in front of a negative amount: 12.3 -> 壹拾贰元叁角零分整,
// 100.50 -> 壹佰零拾零元伍角零分整. The amount is rounded to the fen first (half away from zero);
// one that rounds to 0 is written without "负". Positions 12 and 13 (万亿, 拾万亿) continue with
// 万 and 拾; amounts of 10^14 yuan and more, and values that are not numbers, give an empty text.
QString UpperMoney(double small);
