#include "HTTPSession.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <coroutine>
#include <memory>

namespace nimbra {

namespace {

// Set on a reply that we aborted on purpose, so that its OperationCanceledError is read as a cancellation and
// not as the transfer time-out, which Qt reports with the same code.
constexpr char kCancelledProperty[] = "nimbraCancelled";

struct DeleteLater {
    void operator()(QNetworkReply* reply) const { reply->deleteLater(); }
};

HTTPResponse cancelledResponse() {
    HTTPResponse response;
    response.transportError = QStringLiteral("cancelled");
    response.cancelled = true;
    return response;
}

// Fixed texts: errorString() embeds the request URL, which can carry an API key in its query.
QString transportErrorText(QNetworkReply::NetworkError error) {
    switch (error) {
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::TimeoutError:
        return QCoreApplication::translate("HTTPSession", "The request timed out.");
    case QNetworkReply::HostNotFoundError:
        return QCoreApplication::translate("HTTPSession",
                                           "A server with the specified hostname could not be found.");
    case QNetworkReply::ConnectionRefusedError:
        return QCoreApplication::translate("HTTPSession", "Could not connect to the server.");
    case QNetworkReply::RemoteHostClosedError:
        return QCoreApplication::translate("HTTPSession", "The network connection was lost.");
    case QNetworkReply::SslHandshakeFailedError:
        return QCoreApplication::translate(
            "HTTPSession", "An SSL error has occurred and a secure connection to the server cannot be made.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return QCoreApplication::translate("HTTPSession", "The Internet connection appears to be offline.");
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        return QCoreApplication::translate(
            "HTTPSession", "The request was redirected too many times or to an unsafe address.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QCoreApplication::translate("HTTPSession", "The proxy server could not be reached.");
    default:
        return QCoreApplication::translate("HTTPSession", "The network connection failed.");
    }
}

// Errors in these ranges are Qt's names for HTTP statuses (4xx and 5xx): the answer itself is complete. Qt
// files a plain 400 Bad Request under ProtocolInvalidOperationError.
bool isHTTPStatusError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

HTTPResponse responseFrom(QNetworkReply& reply) {
    HTTPResponse response;
    if (reply.property(kCancelledProperty).toBool())
        return cancelledResponse();
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply.error();
    if (!status.isValid() || (error != QNetworkReply::NoError && !isHTTPStatusError(error))) {
        response.transportError = transportErrorText(error);
        return response;
    }
    response.statusCode = status.toInt();
    response.headers = reply.rawHeaderPairs();
    response.body = reply.readAll();
    return response;
}

// Resumes the awaiting coroutine the moment `ended` is cancelled. QCoro's signal awaiter resumes a turn
// later, which a session destroyed meanwhile would never give.
struct UntilCancelled {
    Cancellation* ended;

    bool await_ready() const noexcept { return ended->isCancelled(); }
    void await_suspend(std::coroutine_handle<> waiting) const {
        QObject::connect(ended, &Cancellation::cancelled, ended, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept {}
};

// Static so the frame never refers to the session: a reply may finish while the session is being destroyed.
// `stops` end the wait: the caller's cancellation and the session's abortAll().
QCoro::Task<HTTPResponse> awaitReply(QNetworkReply* rawReply, QList<CancellationToken> stops) {
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(rawReply);
    // The reply's end or a stop, whichever comes first. A stop does not abort the reply: Qt's network thread
    // may have posted its failure already, and an abort before that arrives makes two errors, which Qt
    // refuses with a warning. Deleting the reply (after this frame) drops what it posted and ends the
    // request. The flag is the reply's child, so it outlives the signal that resumes this frame.
    auto* ended = new Cancellation;
    ended->setParent(rawReply);
    QObject::connect(rawReply, &QNetworkReply::finished, ended, &Cancellation::cancel);
    for (const CancellationToken& stop : std::as_const(stops)) {
        if (stop)
            QObject::connect(stop.get(), &Cancellation::cancelled, ended, [rawReply, ended] {
                rawReply->setProperty(kCancelledProperty, true);
                ended->cancel();
            });
    }
    if (!reply->isFinished())
        co_await UntilCancelled{ended};
    co_return responseFrom(*reply);
}

QCoro::Task<HTTPResponse> readyResponse(HTTPResponse response) {
    co_return response;
}

void prepare(QNetworkRequest& request, std::chrono::milliseconds timeout) {
    // Every request ends eventually: Qt's own default is no time-out at all.
    if (timeout <= std::chrono::milliseconds::zero() || timeout > HTTPSession::defaultTimeout)
        timeout = HTTPSession::defaultTimeout;
    request.setTransferTimeout(static_cast<int>(timeout.count()));
}

} // namespace

QByteArray HTTPResponse::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

HTTPSession::HTTPSession(QObject* parent) : QObject(parent) {}

QNetworkAccessManager* HTTPSession::networkAccessManager() const {
    // Made at the first request: most launches ask the network for nothing.
    if (!m_manager)
        m_manager = new QNetworkAccessManager(const_cast<HTTPSession*>(this));
    return m_manager;
}

HTTPSession::~HTTPSession() {
    abortAll();
}

QCoro::Task<HTTPResponse> HTTPSession::get(QNetworkRequest request, CancellationToken cancel,
                                           std::chrono::milliseconds timeout) {
    if (cancel && cancel->isCancelled())
        return readyResponse(cancelledResponse());
    prepare(request, timeout);
    return awaitReply(networkAccessManager()->get(request), {std::move(cancel), m_stopAll});
}

QCoro::Task<HTTPResponse> HTTPSession::post(QNetworkRequest request, QByteArray body,
                                            CancellationToken cancel, std::chrono::milliseconds timeout) {
    if (cancel && cancel->isCancelled())
        return readyResponse(cancelledResponse());
    prepare(request, timeout);
    return awaitReply(networkAccessManager()->post(request, body), {std::move(cancel), m_stopAll});
}

void HTTPSession::abortAll() {
    // Requests made from now on are not stopped by this call.
    std::exchange(m_stopAll, makeCancellation())->cancel();
}

} // namespace nimbra
