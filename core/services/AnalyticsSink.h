#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/net/HttpClient.h"

namespace core {

using AnalyticsValue = std::variant<std::string, int64_t, double>;

struct AnalyticsParameter {
    std::string name;
    AnalyticsValue value;
};

// One report: an event with parameters, a screen view, or a user property (one "value"
// parameter), stamped with the time it was made.
struct AnalyticsRecord {
    enum class Type { EVENT, SCREEN_VIEW, USER_PROPERTY };
    Type type = Type::EVENT;
    std::string name;
    std::vector<AnalyticsParameter> parameters;
    int64_t timeMs = 0;

    // The record as the ingestion endpoint and the log file read it.
    std::string ToJson() const;
};

// Where reports go once collection is on. Main thread only.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Write(AnalyticsRecord record) = 0;
};

// Sends reports to the backend's ingestion endpoint. Reports made in the same frame travel in
// one batch: the first one posts a flush to the main thread, which runs before the next frame.
// Delivery is best effort: a failed batch is logged and dropped, never retried into duplicates.
class BackendAnalyticsSink final : public AnalyticsSink {
public:
    static constexpr size_t MaxBatch = 500;

    // `baseUrl` is the backend's address ("http://127.0.0.1:PORT"); the client id is drawn anew
    // for every run of the app.
    BackendAnalyticsSink(platform::net::HttpClient& http, std::string baseUrl);
    void Write(AnalyticsRecord record) override;
    void Flush();

    const std::string& ClientId() const { return clientId_; }

private:
    platform::net::HttpClient& http_;
    std::string url_;
    std::string clientId_;
    std::vector<AnalyticsRecord> pending_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Appends each report as one JSON line to a file, for a device without a backend and for people
// who want to see what the app would send.
class JsonLinesAnalyticsSink final : public AnalyticsSink {
public:
    explicit JsonLinesAnalyticsSink(std::filesystem::path path) : path_(std::move(path)) {}
    void Write(AnalyticsRecord record) override;

private:
    std::filesystem::path path_;
};

}  // namespace core
