#pragma once

#include <QJsonArray>
#include <QString>
#include <optional>

// One message of the web-view bridge, the same in both directions: a JSON object with
// `method`, `arguments` and an optional `callBack`, carried as UTF-8 JSON in standard Base64.
// The page sends its messages by navigating to <prefix>[SWVData]<payload>.
class BridgeMessage
{
public:
    static inline const QString DATA_MARKER = QStringLiteral("[SWVData]");
    static inline const QString METHOD_MARKER = QStringLiteral("[SWVMethod]");

    QString method;
    QJsonArray arguments;
    QString callBack; // empty: no reply wanted

    bool isReply() const { return method.contains(METHOD_MARKER); }

    // Base64 of the UTF-8 JSON text.
    QString toPayload() const;
    // None unless the payload decodes to a JSON object with a text `method`; `arguments`, when
    // present, must be an array and `callBack` a text.
    static std::optional<BridgeMessage> fromPayload(const QString &payload);

    // The payload of a location, percent-decoded, when it holds prefix + "[SWVData]"; else none.
    static std::optional<QString> payloadOfLocation(const QString &location, const QString &prefix);

    // Standard alphabet; characters outside it are skipped and the first "=" ends the data.
    static QByteArray decodeBase64(const QString &text);
};
