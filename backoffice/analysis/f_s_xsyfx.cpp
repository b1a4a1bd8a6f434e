/*
 * Runs the shared month analysis screen on the sales side's data.
 */
#include "backoffice/analysis/f_s_xsyfx.h"

TF_s_xsyfx* F_s_xsyfx = nullptr;

TF_s_xsyfx::TF_s_xsyfx() : TMonthAnalysisScreen(F_s_xsyfx, this, SalesMonthSide()) {}

TF_s_xsyfx::~TF_s_xsyfx() = default;
