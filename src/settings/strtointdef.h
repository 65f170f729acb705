#pragma once

#include "core/strtointdefcore.h"

#include <QString>
#include <QStringView>

#include <cstddef>

// StrToIntDef (strtointdefcore.h) for a QString.
inline int StrToIntDef(const QString &text, int def)
{
    const QStringView view(text);
    return StrToIntDef(std::u16string_view(view.utf16(), static_cast<std::size_t>(view.size())),
                       def);
}
