#pragma once
// A gateway call of a text-message screen: it runs on a worker of the text-message jobs while the
// window stays responsive with its buttons disabled; the answer is handled on the UI thread, unless
// the window has been closed and destroyed meanwhile.
#include "common/sms/sms_jobs.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <utility>

// Disables every enabled button of the form (busy) or enables those it disabled (not busy).
void SetGatewayBusy(QWidget* form, bool busy);
bool GatewayBusy(const QWidget* form);

// The refusal of an entry before any call: shows the message and puts the focus on the control; true
// when refused.
bool RefuseSmsInput(bool refused, const QString& message, QWidget* focus);

template <class TAnswer>
void RunGatewayCall(QWidget* form, std::function<TAnswer()> call, std::function<void(const TAnswer&)> done)
{
    SetGatewayBusy(form, true);
    QPointer<QWidget> guard(form);
    StartSmsJob([guard, call = std::move(call), done = std::move(done)] {
        const TAnswer answer = call();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guard, answer, done] {
                if (!guard) return;
                SetGatewayBusy(guard, false);
                done(answer);
            },
            Qt::QueuedConnection);
    });
}
