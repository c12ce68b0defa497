#pragma once

#include "platform/Content.h"

#include <QString>

#include <optional>

namespace servers::word {

// Why a document could not be read.
enum class ReadStatus {
    Ok, // the content was read
    NotFound, // no file at the path
    NotReadable, // the file exists but cannot be opened or read (permissions, a folder, a device)
    TooLarge, // the file or a part of it is above a size limit
    Encrypted, // the document is password-protected
    Damaged, // the file is of a known format but broken or truncated
    Unsupported, // not a document this program reads (or a format version it does not read)
    LimitExceeded, // a safety limit was hit while reading (nesting, expansion ratio, text length)
};

// What a reader gives back: the content, or why there is none and a detail that says what was
// found, what was expected and where.
struct ReadResult
{
    ReadStatus status = ReadStatus::Ok;
    QString detail;
    platform::Content content;

    explicit operator bool() const { return status == ReadStatus::Ok; }

    static ReadResult failure(ReadStatus status, QString detail)
    {
        ReadResult result;
        result.status = status;
        result.detail = std::move(detail);
        return result;
    }
};

// Limits every reader keeps to; documents beyond them fail with LimitExceeded or TooLarge.
namespace limits {
inline constexpr qint64 kMaxFileBytes = 512LL * 1024 * 1024; // a document on disk
inline constexpr qint64 kMaxPartBytes = 128LL * 1024 * 1024; // one XML part or stream, inflated
inline constexpr qint64 kMaxPackageBytes = 512LL * 1024 * 1024; // all parts of one package, inflated
inline constexpr int kMaxZipEntries = 10000;
inline constexpr qint64 kRatioCheckAbove = 1024 * 1024; // expansion ratio checked past this size
inline constexpr int kMaxExpansionRatio = 100;
inline constexpr int kMaxNesting = 256; // XML elements, RTF groups, nested tables
inline constexpr qsizetype kMaxTextCharacters = 10 * 1024 * 1024; // text taken from one document
inline constexpr qint64 kMaxPictureBytes = 64LL * 1024 * 1024;
inline constexpr int kMaxPictures = 10000;
} // namespace limits

// The failure for a file above limits::kMaxFileBytes, or nothing when its size is within the limit.
inline std::optional<ReadResult> refuseOversizeFile(const QByteArray &file)
{
    if (file.size() <= limits::kMaxFileBytes)
        return std::nullopt;
    return ReadResult::failure(ReadStatus::TooLarge,
        QStringLiteral("the file holds %1 bytes, more than the limit of %2")
            .arg(file.size())
            .arg(limits::kMaxFileBytes));
}

} // namespace servers::word
