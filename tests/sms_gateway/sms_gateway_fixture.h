#pragma once
// A local text-message gateway started in the test on a free loopback port, with the account
// "shop"/"secret", and the process's gateway client logged out before and after.
#include "platform/sms/sms_gateway.h"
#include "sms_gateway/gateway_service.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>

class LocalSmsGateway {
public:
    explicit LocalSmsGateway(int points = 1000)
    {
        sms_gateway::TGatewayOptions options;
        options.port = 0;
        service = std::make_unique<sms_gateway::TSmsGatewayService>(options);
        service->AddAccount("shop", "secret", points);
        started = service->Start();
        SmsGateway().Logout();
    }
    ~LocalSmsGateway()
    {
        SmsGateway().Logout();
        service->Stop();
    }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(service->Port()); }

    std::unique_ptr<sms_gateway::TSmsGatewayService> service;
    bool started = false;
};
