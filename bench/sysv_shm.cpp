// Preloaded into the Qt shm yardstick while xtrace relays its X traffic: MIT-SHM 1.2 hands a
// segment made by the server over as a file descriptor, which xtrace cannot pass on, so that
// Qt's first segment breaks the connection. Told that the server has MIT-SHM 1.1, Qt makes its
// segments with System V calls, which travel as plain requests; a repaint sends the same
// requests either way.
#include <xcb/shm.h>

#include <dlfcn.h>

extern "C" xcb_shm_query_version_reply_t* xcb_shm_query_version_reply(
    xcb_connection_t* connection, xcb_shm_query_version_cookie_t cookie, xcb_generic_error_t** error)
{
    using Reply = xcb_shm_query_version_reply_t* (*)(xcb_connection_t*, xcb_shm_query_version_cookie_t,
                                                     xcb_generic_error_t**);
    // Qt's platform plugin loads the library privately, out of reach of RTLD_NEXT.
    static const auto real = reinterpret_cast<Reply>(
        dlsym(dlopen("libxcb-shm.so.0", RTLD_LAZY | RTLD_LOCAL), "xcb_shm_query_version_reply"));
    xcb_shm_query_version_reply_t* reply = real(connection, cookie, error);
    if (reply && reply->major_version == 1 && reply->minor_version > 1)
        reply->minor_version = 1;
    return reply;
}
