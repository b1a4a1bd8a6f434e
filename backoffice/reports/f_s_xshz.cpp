/*
 * Sets up the shared summary report screen with the sales side.
 */
#include "backoffice/reports/f_s_xshz.h"

TF_s_xshz* F_s_xshz = nullptr;

TF_s_xshz::TF_s_xshz() : TSummaryReportScreen(F_s_xshz, this, SalesSummarySide()) {}

TF_s_xshz::~TF_s_xshz() = default;
