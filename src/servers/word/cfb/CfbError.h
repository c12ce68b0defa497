#pragma once

#include "servers/word/content/ReadResult.h"

#include <QString>

namespace servers::word {

// Why a compound file, or a structure inside it, could not be read.
struct CfbError
{
    ReadStatus status = ReadStatus::Damaged;
    QString detail;

    static CfbError damaged(QString detail) { return { ReadStatus::Damaged, std::move(detail) }; }
};

} // namespace servers::word
