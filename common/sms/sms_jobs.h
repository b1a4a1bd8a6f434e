#pragma once
// The worker threads of the text messages: one job a message, run on a pool of its own so that the
// screens never wait for the gateway. Jobs are not joined: the program may end while one runs.
#include <functional>

void StartSmsJob(std::function<void()> job);
// Waits until every job has ended (or the time is up); true when none runs. For tests.
bool WaitForSmsJobs(int timeoutMs = 30000);
