#include "common/sms/sms_jobs.h"

#include <QThreadPool>

namespace {

// Never destroyed: a pool's destructor would wait for jobs still talking to the gateway.
QThreadPool& Pool()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(4);
        p->setExpiryTimeout(10000);
        return p;
    }();
    return *pool;
}

} // namespace

void StartSmsJob(std::function<void()> job) { Pool().start(std::move(job)); }

bool WaitForSmsJobs(int timeoutMs) { return Pool().waitForDone(timeoutMs); }
