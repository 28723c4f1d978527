// The ticket plug-in reader, and the drawing of a ticket from a plug-in it accepts: nothing in
// an accepted file breaks the limits the preview relies on, and drawing it stays on the ticket.

#include "FuzzSupport.h"
#include "reslib/SeirikenDraw.h"
#include "reslib/SeirikenPlugin.h"

#include <QImage>
#include <QPainter>

using namespace faruna;

// Drawing text needs fonts, so this target runs a GUI application on the offscreen platform.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv, fuzz::Application::Gui);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QString why;
    const auto plugin = parseSeirikenPlugin(
        QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)), &why);
    if (!plugin) {
        fuzz::check(!why.isEmpty(), "a refusal says why");
        return 0;
    }
    const PlgInfo &info = plugin->info;
    fuzz::check(info.width > 0 && info.width <= MaxTicketSide && info.height > 0 &&
                    info.height <= MaxTicketSide,
                "the ticket's size is within the limit");
    fuzz::check(plugin->companies.size() <= MaxCompanies && plugin->elements.size() <= MaxElements,
                "companies and elements within the limits");
    fuzz::check(plugin->notes.size() <= MaxNotesLength, "notes within the limit");

    QImage image(info.width, info.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    SeirikenTicket ticket;
    ticket.stopName = QStringLiteral("市役所前");
    ticket.date = QStringLiteral("12-20-2026"); // as the console hands today's date
    ticket.time = QStringLiteral("14:05");
    ticket.route = 12;
    ticket.ticketNo = 3;
    ticket.stopIndex = 2;
    ticket.company = plugin->companies.isEmpty() ? -1 : 0;
    drawSeiriken(painter, *plugin, ticket);
    painter.end();
    return 0;
}
