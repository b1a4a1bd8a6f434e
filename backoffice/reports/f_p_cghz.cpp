/*
 * Sets up the shared summary report screen with the purchase side.
 */
#include "backoffice/reports/f_p_cghz.h"

TF_P_cghz* F_P_cghz = nullptr;

TF_P_cghz::TF_P_cghz() : TSummaryReportScreen(F_P_cghz, this, PurchaseSummarySide()) {}

TF_P_cghz::~TF_P_cghz() = default;
