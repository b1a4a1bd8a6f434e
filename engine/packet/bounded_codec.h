#pragma once
// The codec's bounded paths, for a process that reads what others send (the server): decoding with a
// bound on the memory the rows take and on the JSON values a message holds, and the readable form
// written a piece at a time. The codec itself (packet_codec.h) reads and writes without bounds, as the
// programs do with the server's answers.
#include "engine/packet/packet_codec.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// While it lives, rows decoded on this thread may take at most `bytes` of memory: a packet beyond it
// throws PacketError before its rows are built. Without one there is no bound.
class DecodeBudget {
public:
    explicit DecodeBudget(std::uint64_t bytes);
    ~DecodeBudget();
    DecodeBudget(const DecodeBudget&) = delete;
    DecodeBudget& operator=(const DecodeBudget&) = delete;

private:
    std::uint64_t previous_;
};

// While it lives, a packet decoded on this thread may hold at most `rows` rows: one with more throws
// PacketError, saying both counts, once its count is read and before any of its rows is built.
class RowCountLimit {
public:
    explicit RowCountLimit(std::uint64_t rows);
    ~RowCountLimit();
    RowCountLimit(const RowCountLimit&) = delete;
    RowCountLimit& operator=(const RowCountLimit&) = delete;

private:
    std::uint64_t previous_;
};

// parseWire, refusing (PacketError) a message of more than `maxJsonValues` JSON values (numbers, texts,
// arrays, objects...) before its tree grows past them: a tree takes many times the text's bytes.
WireMessage parseWireBounded(std::string_view bytes, std::uint64_t maxJsonValues);

// Writes a message in the readable form a piece at a time, converting its packets' rows from their
// binary form as it goes, so that a large answer never exists whole as text nor as a JSON tree.
class ReadableWriter {
public:
    explicit ReadableWriter(WireMessage message);
    // The whole text's length, from one conversion pass that keeps nothing; throws PacketError when
    // rows are malformed or the text would be longer than `maxBytes`. `check` runs after every 64 KB
    // of text (it may throw to end the pass, at a time limit).
    std::uint64_t measure(std::uint64_t maxBytes, const std::function<void()>& check = {});
    // Appends about `bytes` more of the text to `out` (a row is never split); false once all is written.
    bool next(std::string& out, std::size_t bytes);
    // The bytes the writer holds (the rows still to convert).
    std::uint64_t heldBytes() const;

private:
    struct Segment {
        std::string text;                // written as it is
        int attachment = -1;             // or the rows of this attachment
        std::vector<FieldDef> fields;
    };
    void addValue(const nlohmann::json& value, int depth);
    void rewind();
    bool produce(std::string& out, std::size_t bytes);

    std::vector<Segment> segments_;
    std::vector<std::string> attachments_;
    std::size_t segment_ = 0;   // where the conversion is
    std::size_t at_ = 0;        // in the segment's attachment
    std::uint64_t rowsLeft_ = 0;
    bool inRows_ = false;
    bool firstRow_ = true;
};

} // namespace engine
