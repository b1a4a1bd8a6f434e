#pragma once
// A product-catalogue server started in the test on a free loopback port.
#include "common/net/catalogue_gateway.h"
#include "server/catalogue/catalogue_server.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace backoffice_testing {

// Starts the server with its data below `folder` and points the catalogue endpoint setting at it.
inline std::unique_ptr<server::catalogue::CatalogueServer> StartTestCatalogue(const std::filesystem::path& folder)
{
    server::catalogue::CatalogueOptions options;
    options.dataDir = (folder / "catalogue").string();
    options.bind = "127.0.0.1";
    options.port = 0;
    options.keepAliveSeconds = 1;
    auto catalogue = std::make_unique<server::catalogue::CatalogueServer>(options);
    EXPECT_TRUE(catalogue->start());
    SetCatalogueServer(QStringLiteral("127.0.0.1"), QString::number(catalogue->port()));
    return catalogue;
}

} // namespace backoffice_testing
