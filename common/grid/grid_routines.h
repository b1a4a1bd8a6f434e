#pragma once
// Small routines of the list and picker screens.
#include "engine/packet/packet.h"

#include <QString>

class QIODevice;
class TClientDataSet;

// Ticks (zt true) or unticks every row's Boolean field P_SelectZt; the current record stays where it
// was. Does nothing when the field cannot be modified (missing, read-only, or a read-only data set).
void Select_SpxxZt(TClientDataSet& CDS, bool zt);

// Makes CDS_Objective a one-row copy of the current row of CDS_Source: the same field definitions
// (name, type, size) and that row's values.
void CDS_Copy(const TClientDataSet& CDS_Source, TClientDataSet& CDS_Objective);

// The whole content of the stream, from its start, as the bytes of a variant (the company logo goes to
// the server this way).
engine::Variant StreamToVariant(QIODevice& Stream);

// Defines the batch price packet (the promotion screens fill its one row) and creates it empty.
void Create_CDS_Pltj(TClientDataSet& CDS);

// The position (from 1) of the times-th occurrence of substring in s; where there are fewer
// occurrences, the position of the last one found; 0 when there is none (or substring is empty, or
// times is below 1). Occurrences may overlap: the search goes on behind the first character of the one
// found. The finance screens split ";"-separated fields with it.
int PosEx(const QString& substring, const QString& s, int times);
