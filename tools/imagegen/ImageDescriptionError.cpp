/*
 * Passes the Qt message on as UTF-8 bytes for what().
 */
#include "imagegen/ImageDescriptionError.h"

ImageDescriptionError::ImageDescriptionError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}
