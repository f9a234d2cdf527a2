/*
 * Encrypts a text into a one-member JSON value and turns it back, using AES-256-GCM from OpenSSL.
 * Sealing reads the key file, or makes it when it cannot be read, then lays out nonce, ciphertext
 * and tag in one buffer and encodes that as base64. Opening splits the same buffer by the fixed
 * sizes and never makes a key, since a new one could not open an older text. Both directions must
 * feed the same Purpose text before the payload, or the tag check fails.
 */
#include "config/PasswordSeal.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// These sizes fix where each part sits in the stored bytes, so changing one makes texts sealed
// earlier unreadable. A text of 5 bytes gives 12 + 5 + 16 = 33 bytes before base64.
const std::size_t KeyBytes = 32;
const std::size_t NonceBytes = 12;
const std::size_t TagBytes = 16;
const char* const SealedMember = "protected";
// Binds a sealed text to its use, so it cannot be passed off as another secret.
const std::string Purpose = "Moravex node password";

typedef std::array<unsigned char, KeyBytes> Key;

struct ContextDeleter
{
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
typedef std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter> Context;

// Closes the descriptor on every path.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Accepts only a regular file of exactly KeyBytes bytes; O_NOFOLLOW refuses a symbolic link as the
// last path part. On false the key may be partly filled and must not be used.
bool readKey(const std::string& path, Key& key)
{
    Descriptor file{::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC)};
    if (file.fd < 0)
        return false;
    struct stat info;
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != static_cast<off_t>(KeyBytes))
        return false;
    std::size_t done = 0;
    // One read may return fewer bytes than asked for, so the loop goes on from done; 0 means the
    // file ended early.
    while (done < KeyBytes) {
        const ssize_t count = ::read(file.fd, key.data() + done, KeyBytes - done);
        if (count <= 0)
            return false;
        done += static_cast<std::size_t>(count);
    }
    return true;
}

// A new random key, written where none exists yet; a key another writer made
// meanwhile is taken instead.
bool makeKey(const std::string& path, Key& key)
{
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    std::error_code error;
    if (!folder.empty() && !std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error)
            return false;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
    }
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1)
        return false;
    // O_EXCL makes creation fail when the file exists, so an existing key is not overwritten, even
    // one of the wrong size: that one fails readKey again and seal throws.
    Descriptor file{::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)};
    if (file.fd < 0)
        return errno == EEXIST && readKey(path, key);
    std::size_t done = 0;
    while (done < KeyBytes) {
        const ssize_t count = ::write(file.fd, key.data() + done, KeyBytes - done);
        if (count <= 0)
            break;
        done += static_cast<std::size_t>(count);
    }
    // A partial file has to go: readKey would refuse its size and O_EXCL would keep makeKey from
    // replacing it.
    if (done != KeyBytes || ::fsync(file.fd) != 0) {
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

std::string encodeBase64(const std::vector<unsigned char>& bytes)
{
    // Each started group of 3 bytes becomes 4 characters, and EVP_EncodeBlock adds a closing NUL
    // that the resize drops: 32 bytes need 4 * 11 + 1 = 45, cut to 44.
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&text[0]), bytes.data(), static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

bool decodeBase64(const std::string& text, std::vector<unsigned char>& bytes)
{
    if (text.empty() || text.size() % 4 != 0)
        return false;
    bytes.assign(text.size() / 4 * 3, 0);
    const int length = EVP_DecodeBlock(bytes.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                       static_cast<int>(text.size()));
    if (length < 0)
        return false;
    // EVP_DecodeBlock counts padding as decoded zero bytes. 44 characters ending in one '=' decode
    // to 33 bytes, and taking 1 off restores the 32 that were encoded.
    std::size_t padding = 0;
    for (std::size_t i = text.size(); i > 0 && text[i - 1] == '=' && padding < 2; --i)
        ++padding;
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return true;
}

} // namespace

PasswordSeal::PasswordSeal(std::string keyFile)
    : m_keyFile(std::move(keyFile))
{
}

bool PasswordSeal::isSealed(const Json::Value& value)
{
    return value.isObject() && value.size() == 1 && value[SealedMember].isString();
}

Json::Value PasswordSeal::seal(const std::string& text) const
{
    Key key;
    if (!readKey(m_keyFile, key) && !makeKey(m_keyFile, key))
        throw std::runtime_error("no key to protect the password");
    std::vector<unsigned char> sealed(NonceBytes + text.size() + TagBytes);
    // Each text gets a fresh nonce, because repeating one under the same key breaks GCM.
    if (RAND_bytes(sealed.data(), static_cast<int>(NonceBytes)) != 1)
        throw std::runtime_error("no random nonce");
    Context context(EVP_CIPHER_CTX_new());
    int length = 0;
    int ciphertext = 0;
    // The chain stops at the first failure, and its order matters: cipher, nonce length, key and
    // nonce, additional data (null output), text, final, tag. GCM ciphertext is as long as the
    // text, so the tag goes right behind it.
    const bool done =
        context && EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceBytes), nullptr) == 1
        && EVP_EncryptInit_ex(context.get(), nullptr, nullptr, key.data(), sealed.data()) == 1
        && EVP_EncryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(Purpose.data()),
                             static_cast<int>(Purpose.size()))
               == 1
        && EVP_EncryptUpdate(context.get(), sealed.data() + NonceBytes, &ciphertext,
                             reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()))
               == 1
        && EVP_EncryptFinal_ex(context.get(), sealed.data() + NonceBytes + ciphertext, &length) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(TagBytes),
                               sealed.data() + NonceBytes + text.size())
               == 1;
    if (!done)
        throw std::runtime_error("the password could not be protected");
    Json::Value value(Json::objectValue);
    value[SealedMember] = encodeBase64(sealed);
    return value;
}

bool PasswordSeal::open(const Json::Value& sealed, std::string& text) const
{
    std::vector<unsigned char> bytes;
    if (!isSealed(sealed) || !decodeBase64(sealed[SealedMember].asString(), bytes)
        || bytes.size() < NonceBytes + TagBytes)
        return false;
    Key key;
    if (!readKey(m_keyFile, key))
        return false;
    const std::size_t size = bytes.size() - NonceBytes - TagBytes;
    // The spare byte keeps the buffer non-empty for an empty text, since a null output pointer
    // would mean additional data.
    std::vector<unsigned char> plain(size + 1);
    Context context(EVP_CIPHER_CTX_new());
    int length = 0;
    int opened = 0;
    // Decrypted bytes count for nothing until EVP_DecryptFinal_ex has checked the tag, which must
    // be set before it. The caller's text is assigned only after that, so a failure leaves it
    // alone.
    const bool done =
        context && EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(NonceBytes), nullptr) == 1
        && EVP_DecryptInit_ex(context.get(), nullptr, nullptr, key.data(), bytes.data()) == 1
        && EVP_DecryptUpdate(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(Purpose.data()),
                             static_cast<int>(Purpose.size()))
               == 1
        && EVP_DecryptUpdate(context.get(), plain.data(), &opened, bytes.data() + NonceBytes, static_cast<int>(size))
               == 1
        && EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(TagBytes),
                               bytes.data() + NonceBytes + size)
               == 1
        && EVP_DecryptFinal_ex(context.get(), plain.data() + opened, &length) == 1;
    if (!done)
        return false;
    text.assign(reinterpret_cast<const char*>(plain.data()), size);
    return true;
}
