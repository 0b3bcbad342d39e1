/*
 * Carries text between a field and a plain-text editor, converting line breaks both ways:
 * ShownText on the way in, StoredText on the way out. FLoading tells text set by the program from
 * text typed by the user.
 */
#include "database/controls/TDBMemo.h"

#include "platform/db/DataSet.h"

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
    // The pair goes first: replacing a lone CR first would turn one CR LF into two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

TDBMemo::TDBMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    setReadOnly(true);
    FLink.OnDataChange = [this] {
        ::DataField* field = FLink.Field();
        // setPlainText emits textChanged, which would otherwise count as typing.
        FLoading = true;
        setPlainText(field ? ShownText(field->AsText()) : QString());
        FLoading = false;
    };
    FLink.OnUpdateData = [this](::DataField& field) { field.SetAsText(StoredText(toPlainText())); };
    FLink.OnEditingChange = [this] { setReadOnly(!FLink.CanModify()); };
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!FLoading)
            UserModified();
    });
}

TDBMemo::~TDBMemo()
{
    // The editor's own teardown must not reach the handler above.
    disconnect(this, &QPlainTextEdit::textChanged, this, nullptr);
    PostOnDestroy();
}

void TDBMemo::LoadRecord()
{
    // Posting has to come before Reset, which drops typed text.
    FLink.UpdateRecord();
    FLink.Reset();
}
