/*
 * Runs the shared month analysis screen on the purchase side's data.
 */
#include "backoffice/analysis/f_p_jhyfx.h"

TF_p_jhyfx* F_p_jhyfx = nullptr;

TF_p_jhyfx::TF_p_jhyfx() : TMonthAnalysisScreen(F_p_jhyfx, this, PurchaseMonthSide()) {}

TF_p_jhyfx::~TF_p_jhyfx() = default;
