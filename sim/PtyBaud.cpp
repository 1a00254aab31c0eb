// Baud rates outside the classic table (256000 for the data logger) are set through termios2 with
// BOTHER; the pseudo-terminal's master side reads them back the same way. Kept apart because the
// kernel's termios2 header and the C library's <termios.h> cannot be included together.
#include <asm/termbits.h>
#include <sys/ioctl.h>

int PtyCustomBaud(int fd)
{
    struct termios2 t {};
    if (fd < 0 || ioctl(fd, TCGETS2, &t) != 0)
        return 0;
    if ((t.c_cflag & CBAUD) != BOTHER)
        return 0;
    return static_cast<int>(t.c_ospeed);
}
