#pragma once
// A memo bound to one text field of a table through a data source: it shows
// the field of the table's current record and writes what the user types
// back into that record.
//
// The table tells nobody when it moves, so whoever moves it calls
// LoadRecord afterwards (and UpdateRecord before, though LoadRecord posts
// first as well). Typed text belongs to the record it was typed on: the
// memo remembers that record (file and number) and, should the table have
// moved or been closed in between, posts it there and puts the table back
// where it was. Typed text is never dropped silently: a post that fails
// keeps the text in the memo and raises the table's error.
//
// Line breaks are kept in the table as CR LF, as the memos of the system's
// tables always were; the memo shows them as its own line breaks. With no
// current record (no table, a closed or empty one) the memo is empty and
// read-only; on a read-only table it is read-only.

#include <QPlainTextEdit>

#include <string>

class DataSource;
class Table;

class TDBMemo : public QPlainTextEdit {
public:
    explicit TDBMemo(QWidget* parent = nullptr);
    // Tries a last post of typed text; errors cannot be shown from here,
    // so owners call UpdateRecord themselves before they let the memo go.
    ~TDBMemo() override;

    // Posts typed text to the old binding, then shows the new one's current
    // record. A failed post raises and leaves the binding unchanged.
    void SetDataSource(DataSource* source);
    DataSource* GetDataSource() const { return FSource; }
    // Lets the binding go without posting, when its table is about to go
    // and a post has already failed (and was reported): the memo empties.
    void ReleaseDataSource();
    void SetDataField(const std::string& name);
    const std::string& DataField() const { return FDataField; }

    // Posts typed text, then shows the field of the current record.
    void LoadRecord();
    // Writes typed text into its record and posts it; nothing when the text
    // was not changed.
    void UpdateRecord();
    // Whether the user may change the data at all (the rights of the one
    // logged on); off, the memo only shows.
    void SetEditAllowed(bool allowed);
    // Text typed since the record was shown and not yet posted.
    bool TextModified() const { return FTextModified; }
    // The record the memo shows (0: none).
    int ShownRecNo() const { return FShownRecNo; }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    Table* DataSet() const;
    void ShowText(const QString& text, bool editable);

    DataSource* FSource = nullptr;
    std::string FDataField;
    std::string FShownFile;
    int FShownRecNo = 0;
    bool FTextModified = false;
    bool FLoading = false;
    bool FEditAllowed = true;
    bool FTableEditable = false;
};
