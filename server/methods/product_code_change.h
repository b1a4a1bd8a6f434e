#pragma once
// A product's code changed everywhere in the account set (Update_ChangeSpid). On a large ledger that
// touches a million rows, so it runs as a job of short transactions (ConnectionSettings::toolStepRows
// rows each) that the postings of the tills are committed between: first the history rows no posting
// reads by product code, then, in one last transaction, what is left of them with every other row that
// holds the code (the product, its stock, open batches, prices) and the use log. The job's table
// (ServerJob) keeps what is left to do, so a server stopped midway finishes it when it opens the account
// set again; until the last transaction the product keeps its old code for every posting.
#include "server/store/account_sets.h"

#include <functional>
#include <string>

namespace server::methods {

// Runs the change to its end on the calling thread; refuses (rpc::Refusal) an empty or taken new code,
// an unknown product, and a change while another one runs.
void changeProductCode(store::AccountSet& set, const std::string& from, const std::string& to, const std::string& user);

// Finishes the jobs a stopped server left in the account set (none: returns at once).
void resumeJobs(store::AccountSet& set);

// Called after each step of a job with the steps it has done since it was started or resumed; false
// leaves the job there, as a server stopped at that moment would. For tests; none by default.
void setJobStepObserver(std::function<bool(int steps)> observer);

} // namespace server::methods
