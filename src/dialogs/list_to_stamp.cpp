#include "dialogs/list_to_stamp.h"

#include "shared/translation.h"
#include "dialogs/window_frame.h"
#include "main_window/window1.h"
#include "numbering/text_number.h"
#include "platform/desktop.h"
#include "stamping/run_guard.h"

#include <QCheckBox>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 500;

// A row of the list. Rows sort by file name the way people read them: letter
// case set aside and runs of digits compared as numbers ("2.pdf" before
// "10.pdf"); names that differ only in case fall back to a plain comparison so
// the order is always the same.
class FileRow : public QTreeWidgetItem
{
public:
    FileRow(const QString& name, const QString& nativePath) : QTreeWidgetItem(QStringList{name, nativePath})
    {
        // Rows move by dragging but never take another row as a child.
        setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren);
    }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        const QString a = text(column);
        const QString b = other.text(column);
        static const QCollator collator = [] {
            // The "C" locale compares code points and ignores these settings.
            QLocale locale;
            if (locale.language() == QLocale::C)
                locale = QLocale(QLocale::English, QLocale::UnitedStates);
            QCollator c(locale);
            c.setCaseSensitivity(Qt::CaseInsensitive);
            c.setNumericMode(true);
            return c;
        }();
        const int order = collator.compare(a, b);
        return order != 0 ? order < 0 : a < b;
    }
};

}  // namespace

List_to_stamp::List_to_stamp(QWidget* parent) : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    Layout();
    CreateControls();
}

void List_to_stamp::Layout()
{
    setWindowTitle(Translation::dc_files_to_stamp());
    // A floating window with a title bar and no buttons in it; only "Stamp"
    // and "Undo" end it. Its width is fixed, its height is the user's.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(kWidth, kHeight);
    setMaximumSize(kWidth, 32000);
    resize(kWidth, kHeight);
}

void List_to_stamp::CreateControls()
{
    _CreateControls0();
}

void List_to_stamp::_CreateControls0()
{
    m_listbox1 = new QTreeWidget(this);
    m_listbox1->setObjectName(QStringLiteral("Listbox1"));
    m_listbox1->setColumnCount(2);
    m_listbox1->setHeaderHidden(true);
    m_listbox1->setColumnHidden(1, true);  // the native path
    m_listbox1->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_listbox1->header()->setSectionsMovable(false);
    m_listbox1->setRootIsDecorated(false);
    m_listbox1->setItemsExpandable(false);
    m_listbox1->setUniformRowHeights(true);
    m_listbox1->setSelectionMode(QAbstractItemView::SingleSelection);
    m_listbox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_listbox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_listbox1->setDragEnabled(true);
    m_listbox1->setDragDropMode(QAbstractItemView::InternalMove);
    m_listbox1->setDefaultDropAction(Qt::MoveAction);
    m_listbox1->setDropIndicatorShown(true);

    m_pushButton1 = window_frame::addButton(this, "PushButton1", Translation::dc_ordo_list(), 20, 339, 130, 20);
    m_pushButton1->setAutoDefault(false);
    connect(m_pushButton1, &QPushButton::clicked, this, &List_to_stamp::PushButton1_Action);

    m_pushButton2 = window_frame::addButton(this, "PushButton2", Translation::dc_Stamp(), 280, 460, 100, 20);
    m_pushButton2->setDefault(true);
    connect(m_pushButton2, &QPushButton::clicked, this, &List_to_stamp::PushButton2_Action);

    m_pushButton3 = window_frame::addButton(this, "PushButton3", Translation::withoutMnemonic(Translation::dc_Undo()),
                                            188, 460, 80, 20);
    m_pushButton3->setAutoDefault(false);
    connect(m_pushButton3, &QPushButton::clicked, this, &List_to_stamp::PushButton3_Action);

    m_groupBox1 = new QGroupBox(Translation::dc_stamp_option(), this);
    m_groupBox1->setObjectName(QStringLiteral("GroupBox1"));

    // The group reads as one sentence: "Remove the" [count] "first characters".
    m_checkBox1 = new QCheckBox(Translation::dc_remove_the(), m_groupBox1);
    m_checkBox1->setObjectName(QStringLiteral("CheckBox1"));
    m_checkBox1->setGeometry(20, 36, 110, 20);

    m_textField1 = new QLineEdit(QStringLiteral("2"), m_groupBox1);
    m_textField1->setObjectName(QStringLiteral("TextField1"));
    m_textField1->setGeometry(131, 35, 23, 22);

    m_label1 = new QLabel(Translation::dc_first_chara(), m_groupBox1);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setTextInteractionFlags(Qt::NoTextInteraction);
    m_label1->setGeometry(160, 36, 127, 20);

    placeControls();
}

void List_to_stamp::placeControls()
{
    // The list grows with the window's height; everything below it keeps its
    // distance from the bottom edge.
    const int grow = height() - kHeight;
    m_listbox1->setGeometry(20, 20, 360, 307 + grow);
    m_pushButton1->setGeometry(20, 339 + grow, 130, 20);
    m_pushButton2->setGeometry(280, 460 + grow, 100, 20);
    m_pushButton3->setGeometry(188, 460 + grow, 80, 20);
    m_groupBox1->setGeometry(40, 371 + grow, 320, 77);
}

void List_to_stamp::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    placeControls();
}

void List_to_stamp::addFile(const QString& path)
{
    m_listbox1->addTopLevelItem(new FileRow(QFileInfo(path).fileName(), QDir::toNativeSeparators(path)));
}

QStringList List_to_stamp::files() const
{
    QStringList paths;
    for (int i = 0; i < m_listbox1->topLevelItemCount(); ++i)
        paths << m_listbox1->topLevelItem(i)->text(1);
    return paths;
}

void List_to_stamp::PushButton1_Action()
{
    m_listbox1->sortItems(0, Qt::AscendingOrder);
}

void List_to_stamp::PushButton2_Action()
{
    if (RunGuard::runInProgress()) {
        Desktop::instance().beep();
        return;
    }
    // The options of this run, for each of its files. The strip option is
    // kept in the main window for the next files-to-stamp window; an answer
    // given for the rest of the list lives as long as this run.
    stamping::ListRun run;
    // The number the text begins with: "3 chars" gives 3, "2.9" gives 2.
    run.strip.nb_cara_todel = numbering::readLeadingInteger(m_textField1->text());
    run.strip.fl_delete_FXC = m_checkBox1->isChecked();
    Window1* main = Window1::instance();
    main->lastStrip = run.strip;
    // The next files-to-stamp window opens where the user left this one.
    const QRect frame = geometry();
    main->x_LTS = frame.x();
    main->y_LTS = frame.y();
    main->h_LTS = frame.height();

    {
        const RunGuard guard;
        // The last row is read again before each pass: rows removed while the
        // run is under way are not stamped.
        for (int i = 0; i <= m_listbox1->topLevelItemCount() - 1; ++i)
            stampRow(m_listbox1->topLevelItem(i)->text(1), run);
    }

    done(QDialog::Accepted);  // hides the window; its rows stay as they are
}

void List_to_stamp::stampRow(const QString& nativePath, stamping::ListRun& run)
{
    // The run tells the user itself why a file could not be stamped, and the
    // list goes on with the next row.
    DragItem item(QDir::fromNativeSeparators(nativePath));
    if (m_stamper)
        m_stamper(item, run);
    else
        Window1::instance()->do_Number_pdf_file(item, &run);
}

void List_to_stamp::PushButton3_Action()
{
    if (RunGuard::runInProgress()) {
        Desktop::instance().beep();
        return;
    }
    m_listbox1->clear();
    done(QDialog::Rejected);
}

void List_to_stamp::reject()
{
    PushButton3_Action();
}
