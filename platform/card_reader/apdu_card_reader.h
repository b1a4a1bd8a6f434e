#pragma once
// The card operations as reader commands (card_apdus.h); an implementation only connects to the
// card and carries one command and its response.
#include "platform/card_reader/card_reader.h"

class TApduCardReader : public TCardReader {
public:
    bool Sle4442Present() override;
    bool PresentPassword(const QByteArray& code) override;
    bool ReadMainMemory(int address, int length, QByteArray& data) override;
    void Beep() override {} // PC/SC has no common beep command; the reader beeps on its own if it does
    bool ReadM1Block(int block, const QByteArray& keyA, QByteArray& data) override;

protected:
    // Connects to the card in the reader anew; false when there is none.
    virtual bool Connect() = 0;
    // Sends one command; false when it could not be carried.
    virtual bool Transmit(const QByteArray& apdu, QByteArray& response) = 0;

private:
    bool Succeeds(const QByteArray& apdu, QByteArray* data = nullptr);
};

// PC/SC readers through pcsc-lite.
class TPcscCardReader : public TApduCardReader {
public:
    explicit TPcscCardReader(QString readerName);
    ~TPcscCardReader() override;
    bool Open(int port) override;
    // The readers PC/SC knows, by name.
    static QStringList ReaderNames();

protected:
    bool Connect() override;
    bool Transmit(const QByteArray& apdu, QByteArray& response) override;

private:
    void Disconnect();
    void Release();

    QString wanted_;
    QByteArray reader_;            // the chosen reader's name
    long context_ = 0;             // SCARDCONTEXT
    bool hasContext_ = false;
    long card_ = 0;                // SCARDHANDLE
    bool connected_ = false;
    unsigned long protocol_ = 0;
};

// The simulated reader: the card image file (card_image.h), read again at each opening.
class TSimulatedCardReader : public TApduCardReader {
public:
    explicit TSimulatedCardReader(QString imageFile);
    ~TSimulatedCardReader() override;
    bool Open(int port) override;

protected:
    bool Connect() override;
    bool Transmit(const QByteArray& apdu, QByteArray& response) override;

private:
    QString file_;
    std::unique_ptr<class TCardImage> image_;
};
