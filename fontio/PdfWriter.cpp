// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/PdfWriter.h"

#include "fontio/SystemFonts.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>

#include <array>
#include <memory>

namespace quillet::fontio {

namespace {

// Cairo hands over the file in pieces, in order; closure is the string that WritePdf gave when it
// created the surface.
cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// The three faces of the pages, opened with FreeType and handed to Cairo,
// which closes them when it lets them go.
class Faces {
public:
    Faces() {
        // The order here is the index that For works out: sans, bold, then mono for everything
        // else.
        const char* names[] = {"DejaVu Sans", "DejaVu Sans:bold", "DejaVu Sans Mono"};
        for (size_t i = 0; i < faces_.size(); ++i)
            faces_[i] = Open(SystemFontFile(names[i]));
    }
    // A copy would hold the same pointers without references of its own, and both destructors
    // would release them.
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;
    ~Faces() {
        for (cairo_font_face_t* face : faces_)
            if (face)
                cairo_font_face_destroy(face);
    }

    // Null when the system has no font for it: Cairo then draws its own.
    cairo_font_face_t* For(TextFace face) const {
        return faces_[face == TextFace::Sans ? 0 : face == TextFace::SansBold ? 1 : 2];
    }

private:
    // Cairo keeps recent fonts after the pages are done, so FreeType stays
    // open for the program's life.
    static FT_Library Library() {
        // Opened on first use and just once. A failure is remembered as null, and Open then
        // returns null for each face.
        static FT_Library library = [] {
            FT_Library opened = nullptr;
            return FT_Init_FreeType(&opened) == 0 ? opened : nullptr;
        }();
        return library;
    }

    cairo_font_face_t* Open(const std::string& file) {
        FT_Face ft = nullptr;
        FT_Library library = Library();
        // The order of the tests matters: FreeType is not called without a library or a file name.
        // Index 0 takes the first face in the file.
        if (!library || file.empty() || FT_New_Face(library, file.c_str(), 0, &ft) != 0)
            return nullptr;
        // Cairo does not take over the FT_Face it is given. The user data ties the two together:
        // its callback closes the FT_Face when the last reference to the Cairo face goes, which
        // can be later than the destructor of Faces.
        cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
        // Cairo identifies user data by the key's address, so the key is static and its content is
        // never used.
        static const cairo_user_data_key_t key{};
        if (cairo_font_face_set_user_data(face, &key, ft, [](void* data) {
                FT_Done_Face(static_cast<FT_Face>(data));
            }) != CAIRO_STATUS_SUCCESS) {
            // The callback was not attached, so the FT_Face is closed by hand, after the Cairo
            // face that refers to it.
            cairo_font_face_destroy(face);
            FT_Done_Face(ft);
            return nullptr;
        }
        return face;
    }

    std::array<cairo_font_face_t*, 3> faces_{};
};

void SelectFace(cairo_t* cr, const Faces& faces, TextFace face, double size) {
    if (cairo_font_face_t* found = faces.For(face))
        cairo_set_font_face(cr, found);
    cairo_set_font_size(cr, size);
}

void Draw(cairo_t* cr, const Faces& faces, const PageStep& step) {
    // Page steps carry grey from 0 (black) to 255 (white); Cairo wants 0 to 1.
    const double grey = step.grey / 255.0;
    cairo_set_source_rgb(cr, grey, grey, grey);
    switch (step.kind) {
    case PageStep::Kind::Fill:
        cairo_rectangle(cr, step.x, step.y, step.w, step.h);
        cairo_fill(cr);
        break;
    case PageStep::Kind::Frame:
        // A stroke lies centred on its path, so half of the line width falls outside the
        // rectangle.
        cairo_set_line_width(cr, step.lineWidth);
        cairo_rectangle(cr, step.x, step.y, step.w, step.h);
        cairo_stroke(cr);
        break;
    case PageStep::Kind::Text: {
        SelectFace(cr, faces, step.face, step.size);
        cairo_text_extents_t extents;
        // The extents depend on the face and size in force, so SelectFace has to come first.
        // Alignment goes by the advance, not the ink: at x 300, an advance of 80 starts the text
        // at 260 when centred and at 220 when right-aligned. step.y is the baseline.
        cairo_text_extents(cr, step.text.c_str(), &extents);
        double x = step.x;
        if (step.align == TextAlign::Centre)
            x -= extents.x_advance / 2;
        else if (step.align == TextAlign::Right)
            x -= extents.x_advance;
        cairo_move_to(cr, x, step.y);
        cairo_show_text(cr, step.text.c_str());
        break;
    }
    }
}

} // namespace

bool WritePdf(const Document& document, const std::string& title, std::string& pdf,
              std::string& error) {
    pdf.clear();
    // The surface writes into pdf through Append until it is finished, so the string must outlive
    // it. Cairo takes the paper's size in points.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface(
        cairo_pdf_surface_create_for_stream(Append, &pdf, document.paper.width,
                                            document.paper.height),
        cairo_surface_destroy);
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, "Quillet");
    cairo_status_t status = CAIRO_STATUS_SUCCESS;
    const Faces faces;
    {
        std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr(cairo_create(surface.get()),
                                                              cairo_destroy);
        // Dots meet edge to edge: no soft edges between them.
        cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
        for (const Page& page : document.pages) {
            for (const PageStep& step : page.steps)
                Draw(cr.get(), faces, step);
            // Ends the page and leaves a blank one for the next round.
            cairo_show_page(cr.get());
        }
        // A Cairo context keeps its first error and ignores drawing after it, so one check covers
        // all pages. It must be read before the context is destroyed at the end of this block.
        status = cairo_status(cr.get());
    }
    // Finishing writes out what remains of the file, so the surface's status counts only after it.
    // An earlier drawing error is kept as the reason.
    cairo_surface_finish(surface.get());
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface.get());
    surface.reset();
    if (status != CAIRO_STATUS_SUCCESS) {
        // On failure pdf may already hold part of a file.
        error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace quillet::fontio
