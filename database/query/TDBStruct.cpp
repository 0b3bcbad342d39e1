#include "database/query/TDBStruct.h"

#include <utility>

namespace {

TDBStruct::OpenHook& Hook()
{
    static TDBStruct::OpenHook hook;
    return hook;
}

} // namespace

TDBStruct::TDBStruct(QWidget* parent) : QDialog(parent)
{
    setObjectName("DBStruct");
    setWindowTitle(QString::fromUtf8("Структура базы данных"));
}

int TDBStruct::exec()
{
    if (Hook())
        Hook()(*this);
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
}

TDBStruct::OpenHook TDBStruct::SetOpenHook(OpenHook hook)
{
    OpenHook old = std::move(Hook());
    Hook() = std::move(hook);
    return old;
}
