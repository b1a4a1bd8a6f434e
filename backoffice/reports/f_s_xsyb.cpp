/*
 * Sets up the shared period report screen with the monthly side.
 */
#include "backoffice/reports/f_s_xsyb.h"

TF_s_xsyb* F_s_xsyb = nullptr;

TF_s_xsyb::TF_s_xsyb() : TPeriodReportScreen(F_s_xsyb, this, MonthlySalesSide()) {}

TF_s_xsyb::~TF_s_xsyb() = default;
