/*
 * Binds the text editor to one table field, moving text both ways with its line breaks converted.
 * LoadRecord shows the current record and remembers its file and number; UpdateRecord uses these
 * to post typed text to that record, wherever the table stands by then. Changes of source or field
 * go through both, posting under the old binding first.
 */
#include "app/dialogs/TDBMemo.h"

#include "platform/core/Exception.h"
#include "platform/db/Table.h"

namespace {

std::string StoredText(const QString& shown)
{
    QString text = shown;
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toStdString();
}

QString ShownText(const std::string& stored)
{
    QString text = QString::fromStdString(stored);
    // Pairs must be replaced before single CRs; the other way round "a\r\nb" would show an extra
    // empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Only typing counts as a change; ShowText raises FLoading while it sets the text itself.
        if (!FLoading)
            FTextModified = true;
    });
}

TDBMemo::~TDBMemo()
{
    // The editor's own teardown must not reach the lambda above.
    disconnect(this, &QPlainTextEdit::textChanged, this, nullptr);
    // An exception leaving a destructor would end the program.
    try {
        UpdateRecord();
    } catch (const Exception&) {
    }
}

Table* TDBMemo::DataSet() const
{
    return FSource ? FSource->DataSet() : nullptr;
}

void TDBMemo::SetDataSource(DataSource* source)
{
    // Must come before the new source is set; if it throws, the old binding still stands.
    UpdateRecord();
    FSource = source;
    LoadRecord();
}

void TDBMemo::ReleaseDataSource()
{
    FSource = nullptr;
    FShownFile.clear();
    FShownRecNo = 0;
    // Also clears the modified flag, so a later UpdateRecord does nothing.
    ShowText(QString(), false);
}

void TDBMemo::SetDataField(const std::string& name)
{
    UpdateRecord();
    FDataField = name;
    LoadRecord();
}

void TDBMemo::ShowText(const QString& text, bool editable)
{
    FLoading = true;
    setPlainText(text);
    FLoading = false;
    FTableEditable = editable;
    setReadOnly(!(editable && FEditAllowed));
    FTextModified = false;
}

void TDBMemo::SetEditAllowed(bool allowed)
{
    FEditAllowed = allowed;
    setReadOnly(!(FTableEditable && FEditAllowed));
}

void TDBMemo::LoadRecord()
{
    // A failed post throws here, before the typed text is replaced.
    UpdateRecord();
    Table* table = DataSet();
    const int field = table && table->Active() ? table->FieldIndex(FDataField) : -1;
    if (!table || field < 0 || table->RecNo() <= 0) {
        FShownFile.clear();
        FShownRecNo = 0;
        ShowText(QString(), false);
        return;
    }
    // Read before the remembered record changes, so an exception here leaves text and record
    // matching.
    const QString text = ShownText(table->FieldText(field));
    FShownFile = table->FileName();
    FShownRecNo = table->RecNo();
    ShowText(text, !table->ReadOnly());
}

void TDBMemo::UpdateRecord()
{
    if (!FTextModified || FShownRecNo <= 0)
        return;
    Table* table = DataSet();
    const std::string lost = "Текст не записан: таблица " + FShownFile + " недоступна";
    // The source may now lead to another table, where the same record number would mean other
    // data.
    if (!table || table->FileName() != FShownFile)
        throw ETableError(lost, FShownFile);
    // A table closed in the meantime is reopened for the post and stays open afterwards.
    if (!table->Active())
        table->Open();
    const int field = table->FieldIndex(FDataField);
    const int was = table->RecNo();
    if (field < 0 || table->GotoRecord(FShownRecNo) != FShownRecNo)
        throw ETableError(lost, FShownFile);
    table->SetFieldText(field, StoredText(toPlainText()));
    table->Post();
    // Reached only after a successful post; any exception before it leaves the text marked as
    // unsaved.
    FTextModified = false;
    if (was > 0 && was != FShownRecNo)
        table->GotoRecord(was);
}

void TDBMemo::focusInEvent(QFocusEvent* event)
{
    // The table may have been moved or reopened by others meanwhile: show
    // what the current record holds before anything is typed.
    Table* table = DataSet();
    if (!FTextModified && table) {
        const bool same = table->Active() && table->FileName() == FShownFile && table->RecNo() == FShownRecNo;
        const bool bothNone = FShownRecNo == 0 && (!table->Active() || table->RecNo() <= 0);
        if (!same && !bothNone) {
            // Qt does not support exceptions passing through its event handlers.
            try {
                LoadRecord();
            } catch (const Exception&) {
            }
        }
    }
    QPlainTextEdit::focusInEvent(event);
}
