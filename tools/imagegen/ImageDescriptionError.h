#pragma once

#include <QString>

#include <stdexcept>

// A fault of the image description file; what() names the image it was found in.
class ImageDescriptionError : public std::runtime_error
{
public:
    explicit ImageDescriptionError(const QString& message);
};
