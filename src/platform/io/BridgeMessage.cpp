/*
 * Converts bridge messages to Base64 JSON and back. For an incoming message, payloadOfLocation()
 * cuts the payload out of the location and fromPayload() decodes, parses and type-checks it,
 * giving nullopt instead of a half-filled message.
 */
#include "BridgeMessage.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

QString BridgeMessage::toPayload() const
{
    QJsonObject object{{QStringLiteral("method"), method}, {QStringLiteral("arguments"), arguments}};
    if (!callBack.isEmpty())
        object.insert(QStringLiteral("callBack"), callBack);
    return QString::fromLatin1(QJsonDocument(object).toJson(QJsonDocument::Compact).toBase64());
}

std::optional<BridgeMessage> BridgeMessage::fromPayload(const QString &payload)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(decodeBase64(payload), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue method = object.value(QStringLiteral("method"));
    const QJsonValue arguments = object.value(QStringLiteral("arguments"));
    const QJsonValue callBack = object.value(QStringLiteral("callBack"));
    // Missing or null arguments are accepted and become an empty array below; callBack likewise
    // becomes an empty string.
    if (!method.isString() || !(arguments.isUndefined() || arguments.isArray() || arguments.isNull()))
        return std::nullopt;
    if (!(callBack.isUndefined() || callBack.isString() || callBack.isNull()))
        return std::nullopt;
    BridgeMessage message;
    message.method = method.toString();
    message.arguments = arguments.toArray();
    message.callBack = callBack.toString();
    return message;
}

std::optional<QString> BridgeMessage::payloadOfLocation(const QString &location, const QString &prefix)
{
    // Decoding comes before the search so that a marker whose brackets arrive as %5B and %5D is
    // still found. A "+" stays a "+", as Base64 needs.
    const QString decoded = QUrl::fromPercentEncoding(location.toUtf8());
    const QString marker = prefix + DATA_MARKER;
    const qsizetype at = decoded.indexOf(marker);
    if (at < 0)
        return std::nullopt;
    return decoded.mid(at + marker.size());
}

QByteArray BridgeMessage::decodeBase64(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 3 / 4);
    quint32 bits = 0;
    int count = 0;
    // Six bits enter per character and a byte leaves once eight are held. For "TWE=", T and W give
    // 12 bits: byte 0x4D goes out and 4 bits stay. E makes 10: 0x61 goes out, and the 2 left over
    // are dropped.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        int value;
        if (u >= 'A' && u <= 'Z')
            value = u - 'A';
        else if (u >= 'a' && u <= 'z')
            value = u - 'a' + 26;
        else if (u >= '0' && u <= '9')
            value = u - '0' + 52;
        else if (u == '+')
            value = 62;
        else if (u == '/')
            value = 63;
        else if (u == '=')
            break;
        else
            continue;
        bits = (bits << 6) | quint32(value);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.append(char((bits >> count) & 0xFF));
        }
    }
    return out;
}
