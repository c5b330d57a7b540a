// Importing the source's pages (the whole document, or page by page when a
// stamped file is split into pieces) and flattening annotations. The source
// is opened and checked in source_checks.cpp.
#include "pdf/pdf_engine_impl.h"

#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFFormFieldObjectHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

using namespace pdf_internal;

void PdfEngine::Impl::closeInput()
{
    opening.reset();
    inVerdicts.clear();
    if (!adopted) {
        parts.clear();
        partsOf = nullptr;
    }
    inForms.reset();
    in.reset();
    inFile.reset();
    inPath.clear();
    inFailed = false;
}

QPDFAcroFormDocumentHelper& PdfEngine::Impl::inputForms()
{
    if (!inForms)
        inForms = std::make_unique<QPDFAcroFormDocumentHelper>(*in);
    return *inForms;
}

// True when the import file has page `page` (from 1) and its verdict lets
// it be taken over; reported otherwise.
bool PdfEngine::Impl::inputPageExists(int page)
{
    const std::vector<QPDFObjectHandle>& pages = in->getAllPages();
    if (page < 1 || size_t(page) > pages.size()) {
        report(kErrBadPage, tr("There is no page %1 in %2.").arg(page).arg(describe(inPath)), kTypeUsage);
        return false;
    }
    // A page the verdict refuses is not taken over.
    const auto it = inVerdicts.find(pages[size_t(page - 1)].getObjGen());
    if (it != inVerdicts.end() && it->second.refusal.kind != PdfFinding::None) {
        report(kErrDamaged, it->second.refusal, kTypeFile);
        return false;
    }
    return true;
}

// Copies page `p` (from 0) of the input to the output, before `before` or at the end.
QPDFObjectHandle PdfEngine::Impl::copyPage(int p, QPDFObjectHandle before)
{
    ++pagesVersion;
    QPDFObjectHandle src = in->getAllPages().at(size_t(p));
    QPDFPageDocumentHelper pages(*out);
    if (before.isInitialized() && !before.isNull())
        pages.addPageAt(QPDFPageObjectHelper(src), true, QPDFPageObjectHelper(before));
    else
        pages.addPage(QPDFPageObjectHelper(src), false);
    // The copy is the page that now stands where it was added.
    const std::vector<QPDFObjectHandle>& all = out->getAllPages();
    QPDFObjectHandle copy;
    if (before.isInitialized() && !before.isNull()) {
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i].getObjGen() == before.getObjGen() && i > 0) {
                copy = all[i - 1];
                break;
            }
        }
    } else {
        copy = all.back();
    }
    // The copy goes by the verdict on the page it copies.
    if (const auto it = inVerdicts.find(src.getObjGen()); it != inVerdicts.end())
        verdicts[copy.getObjGen()] = it->second;
    QPDFAcroFormDocumentHelper& from = inputForms();
    if (from.hasAcroForm()) {
        QPDFAcroFormDocumentHelper to(*out);
        to.fixCopiedAnnotations(copy, src, from);
    }
    return copy;
}

// --- Annotations -----------------------------------------------------------------

// Turns the annotations of one page that have an appearance into page
// content, as the PDF library's own flattening does (each appearance a
// form XObject named /Fxo<n> on the page, drawn after the page's own
// content), with two differences: links stay links (after the page's
// other remaining annotations), and an annotation the page lists more
// than once is drawn once. The names taken are looked up in one set per
// page, so the work grows with the number of annotations, not with its
// square.
void PdfEngine::Impl::flattenPage(QPDFPageObjectHelper& ph, QPDFObjectHandle resources, QPDFAcroFormDocumentHelper& forms,
                 bool needAppearances)
{
    QPDFObjectHandle pageObj = ph.getObjectHandle();
    QPDFObjectHandle annots = pageObj.getKey("/Annots");
    if (!annots.isArray())
        return;
    int rotate = 0;
    QPDFObjectHandle rotateObj = pageObj.getKey("/Rotate");
    if (rotateObj.isInteger() && rotateObj.getIntValue())
        rotate = rotateObj.getIntValueAsInt();
    std::set<std::string> names = resources.getResourceNames();
    int nextFx = 1;
    std::set<QPDFObjGen> seen;
    std::vector<QPDFObjectHandle> kept, links;
    size_t others = 0;  // entries other than links, repeats included
    std::string content;
    for (QPDFObjectHandle a : annots.getArrayAsVector()) {
        // An entry that is no annotation shows nothing: it goes.
        if (!a.isDictionary()) {
            ++others;
            continue;
        }
        const bool repeat = a.isIndirect() && !seen.insert(a.getObjGen()).second;
        const bool link = a.isDictionary() && a.getKey("/Subtype").isNameAndEquals("/Link");
        if (!link)
            ++others;
        if (repeat)
            continue;
        if (link) {
            links.push_back(a);
            continue;
        }
        QPDFAnnotationObjectHelper aoh(a);
        QPDFObjectHandle appearance = aoh.getAppearanceStream("/N");
        const bool widget = aoh.getSubtype() == "/Widget";
        if (needAppearances && widget) {
            kept.push_back(a);
            continue;
        }
        if (!appearance.isStream()) {
            // No appearance stored: readers draw the annotation from its kind
            // and keys (a highlight, a note's icon, ink), and it stays as it
            // stands, drawn over the page as in the source.
            kept.push_back(a);
            continue;
        }
        if (widget) {
            QPDFFormFieldObjectHelper field = forms.getFieldForAnnotation(aoh);
            QPDFObjectHandle own = appearance.getDict().getKey("/Resources");
            if (own.isIndirect()) {
                appearance.getDict().replaceKey("/Resources", own.shallowCopy());
                own = appearance.getDict().getKey("/Resources");
            }
            own.mergeResources(field.getDefaultResources());
        }
        std::string name;
        for (;; ++nextFx) {
            name = "/Fxo" + std::to_string(nextFx);
            if (!names.count(name))
                break;
        }
        const std::string drawn =
            aoh.getPageContentForAppearance(name, rotate, 0, an_invisible | an_hidden | an_no_view);
        if (!drawn.empty()) {
            resources.mergeResources(QPDFObjectHandle::parse("<< /XObject << >> >>"));
            resources.getKey("/XObject").replaceKey(name, appearance);
            names.insert(name);
            ++nextFx;
        }
        content += drawn;
    }
    if (kept.size() != others) {
        if (!links.empty()) {
            kept.insert(kept.end(), links.begin(), links.end());
            pageObj.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
        } else if (kept.empty()) {
            pageObj.removeKey("/Annots");
        } else if (annots.isIndirect()) {
            out->replaceObject(annots.getObjGen(), QPDFObjectHandle::newArray(kept));
        } else {
            pageObj.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
        }
        ph.addPageContents(QPDFObjectHandle::newStream(out.get(), "q\n"), true);
        ph.addPageContents(QPDFObjectHandle::newStream(out.get(), "\nQ\n" + content), false);
    } else if (!links.empty()) {
        kept.insert(kept.end(), links.begin(), links.end());
        pageObj.replaceKey("/Annots", QPDFObjectHandle::newArray(kept));
    }
}

// --- Public interface -------------------------------------------------------------------

int64_t PdfEngine::SetImportFlags(int64_t flags)
{
    const int64_t old = d->importFlags;
    d->importFlags = flags;
    return old;
}
int PdfEngine::ImportPDFFile(int destPage, double scaleX, double scaleY)
{
    Q_UNUSED(scaleX);
    Q_UNUSED(scaleY);
    if (!d->needOutput() || !d->needInput())
        return -1;
    const QString what = d->describe(d->inPath);
    try {
        const std::vector<QPDFObjectHandle> pages = d->in->getAllPages();
        if (!d->drain(*d->in, what))
            return -1;
        if (pages.empty()) {
            d->report(kErrNoPages, PdfFinding{PdfFinding::NoPages}, kTypeFile);
            return -1;
        }
        const int n = int(pages.size());
        if (!d->adopted && d->pageCount() == 0 && destPage <= 1) {
            // The whole document becomes the output: its pages, annotations,
            // form fields, outlines and metadata stay as they are.
            d->page.reset();
            d->docFonts.clear();
            d->out = d->in;
            d->outFile = d->inFile;
            ++d->pagesVersion;
            d->adopted = true;
            d->adoptedPath = d->inPath;
            d->verdicts = d->inVerdicts;
            d->checkOutputIntents();
            if (!d->dropConformanceClaim(what))
                return -1;
            return n;
        }
        QPDFObjectHandle before;
        const int count = d->pageCount();
        if (destPage >= 1 && destPage <= count)
            before = d->out->getAllPages().at(size_t(destPage - 1));
        for (int i = 0; i < n; ++i)
            d->copyPage(i, before);
        if (!d->drain(*d->in, what))
            return -1;
        return n;
    } catch (const std::exception& e) {
        d->fail(e, what);
        return -1;
    }
}

bool PdfEngine::CloseImportFile()
{
    d->closeInput();
    return true;
}

int PdfEngine::GetAnnotCount()
{
    if (!d->out)
        return 0;
    int count = 0;
    try {
        for (QPDFObjectHandle p : d->out->getAllPages()) {
            QPDFObjectHandle annots = p.getKey("/Annots");
            if (annots.isArray())
                count += annots.getArrayNItems();
        }
    } catch (const std::exception& e) {
        d->fail(e, tr("The annotations could not be counted"), false);
    }
    return count;
}

bool PdfEngine::FlattenAnnots(int64_t flags)
{
    Q_UNUSED(flags);
    if (!d->needOutput())
        return false;
    try {
        if (d->page && !d->endPage())
            return false;
        // Nothing is flattened, and no page repaired, before every page was
        // judged as read: a page refused is not worked on.
        const std::vector<QPDFObjectHandle> pages = d->out->getAllPages();
        for (size_t i = 0; i < pages.size(); ++i) {
            const PageVerdict* verdict = d->verdictOf(pages[i], int(i + 1));
            if (!verdict)
                return false;
            if (verdict->refusal.kind != PdfFinding::None) {
                d->report(kErrDamaged, verdict->refusal, kTypeFile);
                return false;
            }
        }
        QPDFAcroFormDocumentHelper forms(*d->out);
        forms.generateAppearancesIfNeeded();
        const bool needAppearances = forms.getNeedAppearances();
        if (needAppearances)
            d->out->getRoot().getKey("/AcroForm").warnIfPossible(
                "document does not have updated appearance streams, so form fields will not be flattened");
        for (QPDFPageObjectHelper ph : QPDFPageDocumentHelper(*d->out).getAllPages()) {
            QPDFObjectHandle resources = ph.getAttribute("/Resources", true);
            if (!resources.isDictionary()) {
                resources = QPDFObjectHandle::newDictionary();
                ph.getObjectHandle().replaceKey("/Resources", resources);
            }
            d->flattenPage(ph, resources, forms, needAppearances);
        }
        if (!needAppearances)
            d->out->getRoot().removeKey("/AcroForm");
        return d->drain(*d->out, d->documentName());
    } catch (const std::exception& e) {
        d->fail(e, tr("The annotations could not be flattened"), false);
        return false;
    }
}

bool PdfEngine::SetUseGlobalImpFiles(bool global)
{
    d->globalImp = global;
    return true;
}

int PdfEngine::GetInPageCount()
{
    if (!d->needInput())
        return -1;
    try {
        const int n = int(d->in->getAllPages().size());
        if (!d->drain(*d->in, d->describe(d->inPath)))
            return -1;
        return n;
    } catch (const std::exception& e) {
        d->fail(e, d->describe(d->inPath));
        return -1;
    }
}

int PdfEngine::ImportPDFPage(int page, double scaleX, double scaleY)
{
    Q_UNUSED(scaleX);
    Q_UNUSED(scaleY);
    if (!d->needOutput() || !d->needInput())
        return -1;
    try {
        if (!d->inputPageExists(page))
            return -1;
        if (d->page)
            d->endPage();
        d->copyPage(page - 1, QPDFObjectHandle());
        if (!d->drain(*d->in, d->describe(d->inPath)))
            return -1;
        return d->pageCount();
    } catch (const std::exception& e) {
        d->fail(e, d->describe(d->inPath));
        return -1;
    }
}

bool PdfEngine::Append()
{
    if (!d->needOutput())
        return false;
    try {
        if (d->page)
            d->endPage();
        QPDFObjectHandle p = QPDFObjectHandle::newDictionary();
        p.replaceKey("/Type", QPDFObjectHandle::newName("/Page"));
        p.replaceKey("/MediaBox", QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(0, 0, 595.28, 841.89)));
        p.replaceKey("/Resources", QPDFObjectHandle::newDictionary());
        p = d->out->makeIndirectObject(p);
        d->verdicts[p.getObjGen()] = PageVerdict();  // made here: sound
        QPDFPageDocumentHelper(*d->out).addPage(QPDFPageObjectHelper(p), false);
        ++d->pagesVersion;
        d->openPage(d->pageCount() - 1);
        return true;
    } catch (const std::exception& e) {
        d->fail(e, tr("A new page"));
        return false;
    }
}

int PdfEngine::ImportPageEx(int page, double scaleX, double scaleY)
{
    Q_UNUSED(scaleX);
    Q_UNUSED(scaleY);
    if (!d->needOutput() || !d->needInput())
        return -1;
    if (!d->needPage())
        return -1;
    try {
        if (!d->inputPageExists(page))
            return -1;
        // The open page is replaced by the imported one; anything drawn on it
        // so far is kept for the new page.
        const QPDFObjectHandle old = d->page->page;
        const int index = d->page->index;
        std::string ops = std::move(d->page->ops);
        std::set<DocFont*> fonts = std::move(d->page->fonts);
        d->copyPage(page - 1, old);
        QPDFPageDocumentHelper(*d->out).removePage(QPDFPageObjectHelper(old));
        ++d->pagesVersion;
        d->openPage(index);
        d->page->ops = std::move(ops);
        d->page->fonts = std::move(fonts);
        if (!d->drain(*d->in, d->describe(d->inPath)))
            return -1;
        return index + 1;
    } catch (const std::exception& e) {
        d->fail(e, d->describe(d->inPath));
        return -1;
    }
}
