#pragma once
// Embedded objects. This program has no OLE: an "object" made from a file
// is the file itself, shown as its picture when Qt reads it as an image and
// otherwise as a framed placeholder with the file's name, kind and size.
// No outside program is ever started for it.
//
// TfmOleForm ("Редактор OLE объектов") is made once when the program starts
// and freed at its end; it is never shown by the program and owns the
// containers of the documents' embedded elements.

#include <QDialog>
#include <QFrame>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TfmOleForm;
}

// The container of one embedded object.
class OleContainer : public QFrame {
public:
    explicit OleContainer(QWidget* parent = nullptr);

    // Destroys the present object and embeds the file; false (and no
    // object) when the file cannot be read.
    bool CreateObjectFromFile(const std::string& path);
    void DestroyObject();
    bool HasObject() const { return FHasObject; }
    // The object's primary verb: shows the object (nothing is run).
    void DoVerb();

    // Automatic size: the container takes the object's natural size.
    void SetAutoSize(bool on);
    // Scaling: the object is drawn stretched to the container's size.
    void SetScaling(bool on) { FScaling = on; update(); }
    bool Scaling() const { return FScaling; }
    QSize NaturalSize() const { return FNatural; }

    // What the object shows: its picture, or empty for the placeholder.
    const QImage& Picture() const { return FPicture; }
    const QString& ObjectName() const { return FName; }
    const QString& ObjectKind() const { return FKind; }
    std::uint64_t ObjectBytes() const { return FBytes; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool FHasObject = false;
    bool FScaling = false;
    QImage FPicture;
    QString FName;
    QString FKind;
    std::uint64_t FBytes = 0;
    QSize FNatural;
};

class TfmOleForm : public QDialog {
public:
    explicit TfmOleForm(QWidget* parent = nullptr); // FormCreate
    ~TfmOleForm() override;                          // FormDestroy: frees the object

    // "Вставить...": asks for a file (the insert-object dialog), embeds it
    // and runs its primary verb.
    void btOleInsertClick();
    // "Изменить...": the primary verb of the present object.
    void btOleEditClick();

    OleContainer* Container() const { return FContainer; }

    // The file the insert dialog gives; empty when cancelled. Tests
    // replace it.
    std::function<std::string(QWidget*)> AskInsertFile;

    std::unique_ptr<Ui::TfmOleForm> ui;

private:
    OleContainer* FContainer = nullptr; // child, owned by Qt
};

// The form of the program's run, or none before start and after the end.
extern TfmOleForm* fmOleForm;
