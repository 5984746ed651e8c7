// The usage-activity service's messages: the request as it goes on the wire,
// the answer and the service description as they may come back.

#include "activityrequest.h"

#include "comms/ombrantactivity.h"
#include "comms/soapenvelope.h"

#include <gtest/gtest.h>

namespace {

// Written as the namespace of the operation element, as the expected request shows.
const QString kNamespace = QStringLiteral("https://svc.example/");
// Written as the authorizationId after the record.
const QString kKey = QStringLiteral("7a9f4e21-c58b-4f07-9e3d-a2c4f8b06e19");

// The same local time at a chosen offset in minutes from UTC, e.g. At(-300) is written with -05:00
// and At(330) with +05:30.
QDateTime At(int offsetMinutes)
{
    return QDateTime(QDate(2017, 3, 15), QTime(14, 3, 7, 123), Qt::OffsetFromUTC, offsetMinutes * 60);
}

// The record's child elements in order, as (name, text) pairs; Parameters comes back as one pair
// whose strings are joined with '|', as a later test shows.
QList<QPair<QString, QString>> RecordElements(const QByteArray& request)
{
    return ParseActivityRequest(request).record;
}

TEST(ActivityMessages, TheRequestCarriesTheRecordInOrderAndTheKeyLast)
{
    // All six record fields are set, so each one appears, in the order the expected bytes give.
    OmbrantActivity activity;
    activity.OmbrantCode = QStringLiteral("ZD");
    activity.ScreenName = QStringLiteral("Two City Comparison");
    activity.LicenseCode = QStringLiteral("C-100");
    activity.QelAccountId = QStringLiteral("4711");
    activity.UsageDateTime = At(-5 * 60);
    activity.Parameters = QStringList { QStringLiteral("BaseCity=Boston, MA"), QStringLiteral("SalaryLevel=75000") };
    // Exact bytes: a SOAP 1.2 envelope, the record fields, then the key, and a closing newline.
    const QByteArray expected =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
        "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\""
        " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
        "<soap12:Body>"
        "<SaveOmbrantActivity xmlns=\"https://svc.example/\">"
        "<ombrantActivity>"
        "<OmbrantCode>ZD</OmbrantCode>"
        "<ScreenName>Two City Comparison</ScreenName>"
        "<LicenseCode>C-100</LicenseCode>"
        "<QelAccountId>4711</QelAccountId>"
        "<UsageDateTime>2017-03-15T14:03:07.123-05:00</UsageDateTime>"
        "<Parameters><string>BaseCity=Boston, MA</string><string>SalaryLevel=75000</string></Parameters>"
        "</ombrantActivity>"
        "<authorizationId>7a9f4e21-c58b-4f07-9e3d-a2c4f8b06e19</authorizationId>"
        "</SaveOmbrantActivity>"
        "</soap12:Body>"
        "</soap12:Envelope>\n";
    EXPECT_EQ(SaveOmbrantActivityRequest(activity, kKey, kNamespace), expected);
}

TEST(ActivityMessages, OnlyAssignedTextsAndArraysAreWritten)
{
    using Elements = QList<QPair<QString, QString>>;
    const QString when = QStringLiteral("2017-03-15T14:03:07.123+00:00");
    // A record with only its time set writes that time alone.
    OmbrantActivity bare;
    bare.UsageDateTime = At(0);
    EXPECT_EQ(RecordElements(SaveOmbrantActivityRequest(bare, kKey, kNamespace)),
        (Elements { { QStringLiteral("UsageDateTime"), when } }))
        << "a record never filled in carries its time only";

    // ScreenName is assigned an empty text, which still counts as set and is written.
    OmbrantActivity withLines = bare;
    withLines.Parameters = QStringList { QStringLiteral("JobId=7") };
    withLines.ScreenName = QString();
    EXPECT_EQ(RecordElements(SaveOmbrantActivityRequest(withLines, kKey, kNamespace)),
        (Elements { { QStringLiteral("ScreenName"), QString() }, { QStringLiteral("UsageDateTime"), when },
            { QStringLiteral("Parameters"), QStringLiteral("JobId=7") } }))
        << "an assigned empty text is written; the identity, never set, is not";

    // With no time set, UsageDateTime is still written, as the minimum value without an offset.
    OmbrantActivity unset;
    EXPECT_EQ(RecordElements(SaveOmbrantActivityRequest(unset, kKey, kNamespace)),
        (Elements { { QStringLiteral("UsageDateTime"), QStringLiteral("0001-01-01T00:00:00") } }));
}

TEST(ActivityMessages, TextsAreEscapedAndKeptToWhatXmlCarries)
{
    OmbrantActivity activity;
    activity.UsageDateTime = At(0);
    // Markup characters in a text must be escaped.
    activity.ScreenName = QStringLiteral("A&B <Screen>");
    // Holds an accented letter, a bell control character and an emoji outside the basic plane.
    activity.Parameters = QStringList { QStringLiteral("BaseCity=Montr\u00e9al, QC"),
        QStringLiteral("JobTitle=Bell\x07 \"Ringer\" \U0001F514") };
    const QByteArray request = SaveOmbrantActivityRequest(activity, kKey, kNamespace);
    EXPECT_TRUE(request.contains("A&amp;B &lt;Screen&gt;"));
    // The é arrives as its two UTF-8 bytes.
    EXPECT_TRUE(request.contains("Montr\xc3\xa9"
                                 "al"))
        << "UTF-8 on the wire";
    const auto elements = RecordElements(request);
    // ScreenName, UsageDateTime and Parameters.
    ASSERT_EQ(elements.size(), 3);
    EXPECT_EQ(elements[0].second, QStringLiteral("A&B <Screen>"));
    // The escaped markup reads back as typed, and the emoji survives the round trip.
    EXPECT_EQ(elements[2].second, QStringLiteral("BaseCity=Montr\u00e9al, QC|JobTitle=Bell \"Ringer\" \U0001F514"))
        << "the bell character cannot be written in XML and is left out";
}

TEST(ActivityMessages, DateTimesAreWrittenOneWayWithTheirOffset)
{
    // Each time is written with milliseconds and a signed hh:mm offset; a UTC value gets +00:00,
    // and a null value gives the minimum date without an offset.
    const struct {
        QDateTime value;
        const char* text;
    } cases[] = {
        { At(0), "2017-03-15T14:03:07.123+00:00" },
        { At(-5 * 60), "2017-03-15T14:03:07.123-05:00" },
        { At(5 * 60 + 30), "2017-03-15T14:03:07.123+05:30" },
        { QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59), Qt::UTC), "2024-12-31T23:59:59.000+00:00" },
        { QDateTime(), "0001-01-01T00:00:00" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(XsDateTime(c.value), QString::fromLatin1(c.text));
    }
}

// Wraps a body in a SOAP envelope, SOAP 1.2 by default, with a header whose contents the reader
// must pass over.
QByteArray Envelope(const QByteArray& body, const QByteArray& ns = "http://www.w3.org/2003/05/soap-envelope")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"" + ns +
           "\"><soap:Header><x>ignored</x></soap:Header><soap:Body>" + body + "</soap:Body></soap:Envelope>";
}

// A well-formed answer to the save operation, holding the given result fields.
QByteArray Result(const QByteArray& fields)
{
    return Envelope("<SaveOmbrantActivityResponse xmlns=\"https://svc.example/\"><SaveOmbrantActivityResult>" + fields +
                    "</SaveOmbrantActivityResult></SaveOmbrantActivityResponse>");
}

TEST(ActivityMessages, AnswersAreReadOrRefused)
{
    // Read: an ActionResult comes back. Fault: ESoapFault carries a message. Malformed: ESoapError
    // is thrown.
    enum Outcome { Read, Fault, Malformed };
    const struct {
        const char* what;
        QByteArray answer;
        Outcome outcome;
        // The values expected for Read, where "1" counts as true and a missing ErrorMessage leaves
        // Specified() false; for Fault, message is the expected fault text.
        bool sucess = false;
        bool messageSpecified = false;
        const char* message = "";
    } cases[] = {
        { "success with a message", Result("<Sucess>true</Sucess><ErrorMessage>saved</ErrorMessage>"), Read, true, true,
            "saved" },
        { "no message: its flag stays clear", Result("<Sucess>1</Sucess>"), Read, true, false, "" },
        { "an empty message is a message", Result("<Sucess>false</Sucess><ErrorMessage/>"), Read, false, true, "" },
        { "unknown elements are passed over", Result("<Extra><Sucess>true</Sucess></Extra><Sucess>0</Sucess>"), Read,
            false, false, "" },
        { "a response without its result", Envelope("<SaveOmbrantActivityResponse xmlns=\"https://svc.example/\"/>"),
            Read, false, false, "" },
        { "a fault gives its reason",
            Envelope("<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason>"
                     "<soap:Text xml:lang=\"en\">Invalid key</soap:Text></soap:Reason></soap:Fault>"),
            Fault, false, false, "Invalid key" },
        { "a fault without a reason", Envelope("<soap:Fault/>"), Fault, false, false,
            "The service answered with a fault." },
        { "not XML", "<html><body>Bad gateway", Malformed },
        { "nothing", "", Malformed },
        { "a SOAP 1.1 envelope",
            Envelope("<SaveOmbrantActivityResponse/>", "http://schemas.xmlsoap.org/soap/envelope/"), Malformed },
        { "an empty body", Envelope(""), Malformed },
        { "another operation's answer", Envelope("<GetReportResponse/>"), Malformed },
        { "a Boolean that is none", Result("<Sucess>yes</Sucess>"), Malformed },
        { "a document type with entities",
            "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>" +
                Result("<Sucess>true</Sucess><ErrorMessage>&b;</ErrorMessage>"),
            Malformed },
        { "garbage after the envelope", Result("<Sucess>true</Sucess>") + "<more>", Malformed },
        { "no body", "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"/>", Malformed },
    };
    // Each answer must land in the branch its outcome names; an ASSERT in the wrong branch ends
    // the whole test.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            const ActionResult result = ReadSaveOmbrantActivityAnswer(c.answer);
            // Reaching here means the answer was read without an exception.
            ASSERT_EQ(c.outcome, Read);
            EXPECT_EQ(result.Sucess, c.sucess);
            EXPECT_EQ(result.ErrorMessage.Specified(), c.messageSpecified);
            EXPECT_EQ(result.ErrorMessage(), QString::fromLatin1(c.message));
        } catch (const ESoapFault& fault) {
            ASSERT_EQ(c.outcome, Fault);
            EXPECT_EQ(fault.Message(), QString::fromLatin1(c.message));
        } catch (const ESoapError& error) {
            // The error's own message is printed to explain an unexpected refusal.
            EXPECT_EQ(c.outcome, Malformed) << error.Message().toStdString();
        }
    }
}

// A WSDL description listing the given ports under a service of the given name.
QByteArray Description(const QByteArray& ports, const QByteArray& serviceName = "OmbrantActivityService")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\""
           " xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\""
           " xmlns:soap12=\"http://schemas.xmlsoap.org/wsdl/soap12/\" targetNamespace=\"https://svc.example/\">"
           "<wsdl:types/><wsdl:service name=\"" +
           serviceName + "\">" + ports + "</wsdl:service></wsdl:definitions>";
}

TEST(ActivityMessages, TheServiceDescriptionGivesTheSoap12Endpoint)
{
    // A port with a SOAP 1.1 address, which the reader must not take as the endpoint.
    const QByteArray soap11Port = "<wsdl:port name=\"OmbrantActivityServiceSoap\" binding=\"tns:S\">"
                                  "<soap:address location=\"https://svc.example/soap11.asmx\"/></wsdl:port>";
    const QByteArray soap12Port = "<wsdl:port name=\"OmbrantActivityServiceSoap12\" binding=\"tns:S12\">"
                                  "<soap12:address location=\"https://svc.example/ombrantactivity1g/default.asmx\"/>"
                                  "</wsdl:port>";
    const struct {
        const char* what;
        QByteArray wsdl;
        const char* endpoint; // null: ESoapError
    } cases[] = {
        { "both ports", Description(soap11Port + soap12Port), "https://svc.example/ombrantactivity1g/default.asmx" },
        { "the SOAP 1.1 port only", Description(soap11Port), nullptr },
        { "another service", Description(soap12Port, "OtherService"), nullptr },
        { "not XML", "<wsdl:definitions", nullptr },
        { "a document type", "<!DOCTYPE d>" + Description(soap12Port), nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            // Asks for the address of the named SOAP 1.2 port of the named service; a missing port
            // or service, text that is no XML, or a document type declaration throws ESoapError.
            const QString endpoint = ReadServiceEndpoint(
                c.wsdl, QStringLiteral("OmbrantActivityService"), QStringLiteral("OmbrantActivityServiceSoap12"));
            ASSERT_NE(c.endpoint, nullptr);
            EXPECT_EQ(endpoint, QString::fromLatin1(c.endpoint));
        } catch (const ESoapError&) {
            EXPECT_EQ(c.endpoint, nullptr);
        }
    }
}

} // namespace
