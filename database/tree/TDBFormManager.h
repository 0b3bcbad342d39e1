#pragma once
// The editor registry: which editor dialog edits which kind of object of the
// database object tree, which frame shows which property page of the data
// model explorer, and the building of the explorer's pages.
//
// One instance is made by the main window at start-up and kept to the end of
// the program. Editors and frames are named by their class names; the
// windows themselves register a factory under that name with RegisterEditor
// and RegisterFrame. A name without a factory makes nothing: EditObject then
// answers false and CreateChild makes no object, and a page whose frame is
// not registered gets the base frame.
//
// Widgets: built into the database ui library, though it lives with the tree.

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QTabWidget;
class TMObject;
class TMObjectClass;

// What the registry asks of an editor dialog.
class DBObjectEditor {
public:
    virtual ~DBObjectEditor() = default;
    // The object to edit; not owned.
    virtual void SetObject(TMObject* object) = 0;
    // Shows the dialog modally; true when closed with OK.
    virtual bool Execute() = 0;
};

// The base frame of the explorer's pages: it keeps the object it shows and
// shows nothing of it. Frames of particular pages derive from it.
class DBObjectFrame : public QWidget {
public:
    explicit DBObjectFrame(QWidget* parent = nullptr) : QWidget(parent) {}
    // Not owned; the explorer rebuilds its pages before the object goes.
    virtual void SetObject(TMObject* object) { FObject = object; }
    TMObject* GetObject() const { return FObject; }

private:
    TMObject* FObject = nullptr;
};

// An editor class: its class name and the caption its window carries (empty
// where the editor sets its own).
struct DBEditorClass {
    std::string Name;
    std::string Caption;
};

class TDBFormManager {
public:
    // Makes an editor whose Qt parent is `owner` (which then frees it); with a
    // null owner the caller owns the result. The returned object is also the
    // dialog's QWidget.
    using EditorFactory = std::function<DBObjectEditor*(QWidget* owner)>;
    // Makes a frame with the given Qt parent.
    using FrameFactory = std::function<DBObjectFrame*(QWidget* parent)>;

    // Page ids with frames of their own.
    static constexpr int PROPERTIES_PAGE = 1;
    static constexpr int DATA_PAGE = 257;

    TDBFormManager() = default;
    virtual ~TDBFormManager() = default;
    TDBFormManager(const TDBFormManager&) = delete;
    TDBFormManager& operator=(const TDBFormManager&) = delete;

    // The editor class of an object class: the first row of the table whose
    // test holds, a class counting as inheriting from itself.
    virtual DBEditorClass GetEditorClass(const TMObjectClass& objectClass) const;
    // The frame class name of a page: page 1 of any object the property grid,
    // page 257 of a dataset the data frame, else the base frame.
    virtual std::string GetFrameClass(const TMObjectClass& objectClass, int pageId) const;
    // Frees every page of `pages` (last first); for an object then makes one
    // page per page of the object ("ts" + i, its id as the "tag" property,
    // its caption and its image index as the "imageIndex" property) holding
    // its frame ("frm" + i) filled with the object.
    virtual void BuildPages(TMObject* object, QTabWidget* pages);

    // Makes the object's editor owned by `explorer`, hands it the object and
    // answers how it closed; false when the editor is not registered. With a
    // null explorer the editor is freed after it closes.
    bool EditObject(TMObject* object, QWidget* explorer);
    // Makes the editor of `itemClass` and a new object of that class with the
    // given owner, and executes the editor: on OK the caller receives the
    // object (to add to its list); on Cancel the object is freed. Null, and
    // no object made, when the class has no registered editor.
    std::unique_ptr<TMObject> CreateChild(const TMObjectClass& itemClass, TMObject* owner, QWidget* explorer);

    // A later registration under the same name replaces the earlier one.
    void RegisterEditor(const std::string& editorClass, EditorFactory factory);
    void RegisterFrame(const std::string& frameClass, FrameFactory factory);

private:
    // The editor of the class, with `owner` as its Qt parent; null when not
    // registered. With a null owner the holder frees it.
    DBObjectEditor* MakeEditor(const TMObjectClass& objectClass, QWidget* owner,
                               std::unique_ptr<DBObjectEditor>& holder) const;
    DBObjectFrame* MakeFrame(const std::string& frameClass, QWidget* parent) const;

    std::map<std::string, EditorFactory> FEditors;
    std::map<std::string, FrameFactory> FFrames;
};
