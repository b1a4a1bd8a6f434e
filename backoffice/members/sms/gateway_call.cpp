/*
 * Marks a form as busy with a gateway call, holds its buttons meanwhile, and refuses bad entries
 * before a call starts.
 */
#include "backoffice/members/sms/gateway_call.h"

#include "common/ui/messages.h"

#include <QAbstractButton>

namespace {

constexpr const char* kGatewayBusyProperty = "dkGatewayBusy";
constexpr const char* kGatewayHeldProperty = "dkGatewayHeld";

} // namespace

void SetGatewayBusy(QWidget* form, bool busy)
{
    if (!form) return;
    form->setProperty(kGatewayBusyProperty, busy);
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        // Only buttons that were enabled get the held mark, so one already disabled for another
        // reason stays disabled when the call ends.
        if (busy && button->isEnabled()) {
            button->setProperty(kGatewayHeldProperty, true);
            button->setEnabled(false);
        } else if (!busy && button->property(kGatewayHeldProperty).toBool()) {
            button->setProperty(kGatewayHeldProperty, false);
            button->setEnabled(true);
        }
    }
}

bool GatewayBusy(const QWidget* form) { return form && form->property(kGatewayBusyProperty).toBool(); }

bool RefuseSmsInput(bool refused, const QString& message, QWidget* focus)
{
    // Returning the verdict lets callers chain checks with || and stop at the first refusal.
    if (!refused) return false;
    InfoBox(message);
    if (focus) focus->setFocus();
    return true;
}
