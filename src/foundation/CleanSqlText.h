#pragma once
#include <QString>
#include <QVariant>

// The company name and street go into the company rows of the database without apostrophes
// and without CR LF pairs, as they always have (shops look them up in that form). Every value
// is bound anyway; this keeps only the stored form. A null value gives "".
QString CleanSqlText(const QVariant& value);
