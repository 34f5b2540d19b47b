/*
 * Reads USB product strings through libusb and takes a cheap fingerprint of the device nodes.
 * ListDevices sets up and closes libusb's default context on each call, reads every device's
 * product descriptor and keys the text by product and vendor id, so a later device with the same
 * ids replaces an earlier one. deviceFingerprint only looks at folder times, and only on Linux.
 */
#include "usbscan.h"

#ifdef Q_OS_LINUX
#include <dirent.h>
#include <sys/stat.h>
#endif

#include <libusb.h>

UsbProducts ListDevices(const char *name, int all)
{
    UsbProducts found;
    // If libusb cannot start, the result is simply empty.
    if (libusb_init(nullptr) != 0)
        return found;

    libusb_device **devices = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &devices);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor;
        if (libusb_get_device_descriptor(devices[i], &descriptor) != 0)
            continue;
        libusb_device_handle *handle = nullptr;
        // A device that cannot be opened has no readable string and is skipped.
        if (libusb_open(devices[i], &handle) != 0)
            continue;
        unsigned char text[256] = {};
        // The buffer starts zeroed, and length limits the copy below, so only the bytes that were
        // read become the product.
        const int length = libusb_get_string_descriptor_ascii(handle, descriptor.iProduct, text, sizeof text);
        libusb_close(handle);
        if (length < 0)
            continue;
        const QByteArray product(reinterpret_cast<const char *>(text), length);
        // With all non-zero every readable device is kept; otherwise name must appear in the
        // product bytes, case-sensitively.
        if (!all && !product.contains(name))
            continue;
        found.insert({descriptor.idProduct, descriptor.idVendor}, QString::fromUtf8(product));
    }
    // A negative count is an error that comes with no list to free.
    if (count >= 0)
        libusb_free_device_list(devices, 1);
    libusb_exit(nullptr);
    return found;
}

QByteArray deviceFingerprint()
{
#ifdef Q_OS_LINUX
    // Device nodes come and go in these folders, and each change moves the folder's time.
    QByteArray fingerprint;
    const auto add = [&fingerprint](const QByteArray &path) {
        struct stat info {};
        if (::stat(path.constData(), &info) != 0)
            return false;
        // Each entry reads path:seconds.nanoseconds; and gives the folder's modification time.
        fingerprint += path + ':' + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
                       + QByteArray::number(qint64(info.st_mtim.tv_nsec)) + ';';
        return true;
    };
    add("/dev");
    // Each bus folder gets its own entry, because a node added inside one changes only that
    // folder's time, not the time of /dev/bus/usb.
    if (add("/dev/bus/usb")) {
        if (DIR *buses = ::opendir("/dev/bus/usb")) {
            while (const dirent *entry = ::readdir(buses)) {
                // Skips the . and .. entries and any hidden entry.
                if (entry->d_name[0] != '.')
                    add(QByteArray("/dev/bus/usb/") + entry->d_name);
            }
            ::closedir(buses);
        }
    }
    return fingerprint;
#else
    return QByteArray();
#endif
}
