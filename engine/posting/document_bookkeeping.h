#pragma once
// Document numbers and the client's document keys, kept in the same transaction as the posting.
#include "engine/posting/posting_connection.h"

#include <optional>
#include <string>

namespace engine::posting {

// When a posting happens: the day of its numbers and the time written as the entry time.
struct PostingTime {
    std::string day;      // "yyyymmdd"
    std::string dateTime; // "yyyy-mm-dd hh:mm:ss"
    static PostingTime now();
    // The time of a document made earlier (an offline sale uploaded later): "yyyy-mm-dd hh:mm:ss" as
    // written; nothing for any other text.
    static std::optional<PostingTime> of(const std::string& dateTime);
};

// The next free number prefix + day + four digits (more digits after 9999), e.g. "CK202612150001".
// `takenIn` names the table whose `id` column must not hold the number yet.
std::string nextDocumentNumber(Connection& db, const std::string& prefix, const std::string& day, const char* takenIn);

// The number a posting with this client key was given by the same method, when it was posted already.
// An empty key never matches.
std::optional<std::string> postedNumberForKey(Connection& db, const std::string& key, const std::string& method);
void recordDocumentKey(Connection& db, const std::string& key, const std::string& method, const std::string& number,
                       const PostingTime& at);

} // namespace engine::posting
