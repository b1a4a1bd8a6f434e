/*
 * Sets up the shared period report screen with the daily side.
 */
#include "backoffice/reports/f_s_xsrb.h"

TF_s_xsrb* F_s_xsrb = nullptr;

TF_s_xsrb::TF_s_xsrb() : TPeriodReportScreen(F_s_xsrb, this, DailySalesSide()) {}

TF_s_xsrb::~TF_s_xsrb() = default;
